// The window's mixer: the music keeps channel 0 and effects take the others until all are busy;
// clips sum with their volumes into both sides, clamped; a clip played once frees its channel at
// its end, a looping one starts over; a halted one stops at once.
#include <gtest/gtest.h>

#include <vector>

#include "platform/sdl/ClipMixer.h"

namespace dd {
namespace {

std::vector<std::int16_t> mixed(ClipMixer& m, std::size_t frames) {
    std::vector<std::int16_t> out(frames * 2, 1234);
    m.mix(out.data(), frames);
    return out;
}

TEST(ClipMixer, TheMusicKeepsItsChannelAndEffectsTakeTheRest) {
    ClipMixer m;
    const std::vector<std::int16_t> clip(10, 100);
    EXPECT_EQ(m.play(clip, true, 1.0f, true), 0);
    EXPECT_EQ(m.play(clip, false, 1.0f, true), 0) << "new music replaces the old";
    for (int c = 1; c < ClipMixer::kChannels; ++c) {
        EXPECT_EQ(m.play(clip, false, 1.0f, false), c);
    }
    EXPECT_EQ(m.play(clip, false, 1.0f, false), -1) << "every effect channel busy";
    EXPECT_TRUE(m.playing(0));
    m.halt(3);
    EXPECT_FALSE(m.playing(3));
    EXPECT_EQ(m.play(clip, false, 1.0f, false), 3);
    EXPECT_EQ(m.play(std::vector<std::int16_t>{}, false, 1.0f, false), -1) << "nothing to play";
}

TEST(ClipMixer, ClipsSumWithTheirVolumesIntoBothSidesClamped) {
    ClipMixer m;
    const std::vector<std::int16_t> a(8, 1000), loud(8, 30000);
    std::vector<std::int16_t> out = mixed(m, 4);
    EXPECT_EQ(out, std::vector<std::int16_t>(8, 0)) << "silence when nothing plays";
    m.play(a, false, 0.5f, false);
    m.play(a, false, 1.0f, false);
    out = mixed(m, 2);
    EXPECT_EQ(out, std::vector<std::int16_t>(4, 1500));
    m.setVolume(1, 0.0f);  // the player's volume turned down as it plays
    out = mixed(m, 2);
    EXPECT_EQ(out, std::vector<std::int16_t>(4, 1000));
    m.play(loud, false, 1.0f, false);
    m.play(loud, false, 1.0f, false);
    out = mixed(m, 1);
    EXPECT_EQ(out[0], 32767);
    EXPECT_EQ(out[1], 32767);
}

TEST(ClipMixer, AClipOnceEndsAndALoopStartsOver) {
    ClipMixer m;
    const std::vector<std::int16_t> once{10, 20, 30};
    const std::vector<std::int16_t> loop{1, 2};
    const int o = m.play(once, false, 1.0f, false);
    m.play(loop, true, 1.0f, true);
    std::vector<std::int16_t> out = mixed(m, 5);
    // Frames: 10+1, 20+2, 30+1, 0+2, 0+1, each on both sides.
    EXPECT_EQ(out, (std::vector<std::int16_t>{11, 11, 22, 22, 31, 31, 2, 2, 1, 1}));
    EXPECT_FALSE(m.playing(o));
    EXPECT_TRUE(m.playing(0));
    // Blocks longer than the mixer's own run on from where they were.
    std::vector<std::int16_t> big = mixed(m, 1500);
    EXPECT_EQ(big[0], 2);
    EXPECT_EQ(big[2 * 1499], 1);
    m.haltAll();
    EXPECT_EQ(mixed(m, 3), std::vector<std::int16_t>(6, 0));
}

}  // namespace
}  // namespace dd
