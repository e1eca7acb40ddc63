// The sound made in code: every clip the sound manager names exists, effects peak near -6 dBFS
// and start and end silent, the music is quieter and loops without a seam.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "art/Sounds.h"

namespace dd::art {
namespace {

float peakDb(const std::vector<std::int16_t>& s) {
    int peak = 0;
    for (std::int16_t v : s) {
        peak = std::max(peak, std::abs(static_cast<int>(v)));
    }
    return 20.0f * std::log10(std::max(1, peak) / 32768.0f);
}

TEST(Sounds, EffectsPeakNearMinusSixAndStartAndEndSilent) {
    for (const char* name :
         {"click", "coin", "explosion", "powerup-collected", "powerup-used", "mission-complete",
          "revive", "hit", "shield", "sonic-blast", "buy", "heart"}) {
        SCOPED_TRACE(name);
        const SoundArt* s = findSound(name);
        ASSERT_NE(s, nullptr);
        EXPECT_FALSE(s->music);
        auto samples = synthesize(*s);
        ASSERT_GT(samples.size(), 2u * kSampleRate / 100);
        float db = peakDb(samples);
        EXPECT_NEAR(db, -6.0f, 0.5f);
        EXPECT_LT(std::abs(samples.front()), 300);
        EXPECT_LT(std::abs(samples.back()), 300);
    }
}

TEST(Sounds, MusicIsQuieterAndLoopsWithoutASeam) {
    const SoundArt* m = findSound("music");
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->music);
    auto s = synthesize(*m);
    float seconds = static_cast<float>(s.size() / 2) / kSampleRate;
    EXPECT_GT(seconds, 30.0f);
    EXPECT_LT(peakDb(s), -9.0f);
    // Its loudest sample is at -14 dBFS, however it is made, and the mono clip the window plays
    // is the same music.
    EXPECT_NEAR(peakDb(s), -14.0f, 0.1f);
    auto mono = synthesizeMono(*m);
    ASSERT_EQ(mono.size() * 2, s.size());
    for (std::size_t i = 0; i < mono.size(); i += 997) {
        ASSERT_EQ(mono[i], s[2 * i]);
    }
    // The jump from the last sample back to the first is no bigger than a step inside the clip.
    int seam = std::abs(s[s.size() - 2] - s[0]);
    int largestStep = 0;
    for (std::size_t i = 2; i < s.size(); i += 2) {
        largestStep = std::max(largestStep, std::abs(s[i] - s[i - 2]));
    }
    EXPECT_LE(seam, largestStep);
}

}  // namespace
}  // namespace dd::art
