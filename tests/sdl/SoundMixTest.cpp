// The player's volumes scale what the desktop game mixes: the game runs in its window (SDL's
// dummy video) with SDL's disk audio driver, which writes the mixed output to a file, once per
// volume setting; the levels of those files are compared. A change of volume reaches the music
// already playing.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "art/Art.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/store/PreferenceStore.h"
#include "sdl/AppProcess.h"

namespace dd {
namespace {

namespace fs = std::filesystem;

struct Output {
    std::vector<std::int16_t> samples;  // interleaved stereo, as the game opens the device
    std::string log;
};

// Plays the game for `seconds` of game time with these saved volumes and returns what the
// sound device was given.
Output play(const std::string& name, int music, int effects, const std::vector<std::string>& args,
            double seconds) {
    const fs::path dir =
        fs::temp_directory_path() / ("deepdash-mix-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        PreferenceStore store(dir / "save.db");
        store.setInt("AudioEnabled", 1);
        store.setInt("Music Volume", music);
        store.setInt("Effects Volume", effects);
        store.flush();
    }
    std::vector<std::string> all{"--data-dir", dir.string(), "--seconds", std::to_string(seconds),
                                 "--seed",     "4",          "--no-ads"};
    all.insert(all.end(), args.begin(), args.end());
    const fs::path raw = dir / "mix.raw";
    test::Process p =
        test::runDeepdash(all, {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + raw.string()});
    Output out;
    out.log = p.err;
    EXPECT_EQ(p.status, 0) << p.err;
    std::ifstream in(raw, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    out.samples.resize(bytes.size() / 2);
    std::memcpy(out.samples.data(), bytes.data(), out.samples.size() * 2);
    fs::remove_all(dir);
    return out;
}

// The loudness of `length` samples from the first one that sounds: the same stretch of the same
// music in every run, however late the device started.
double level(const std::vector<std::int16_t>& s, std::size_t length) {
    std::size_t first = 0;
    while (first < s.size() && s[first] == 0) {
        ++first;
    }
    if (first == s.size()) {
        return 0.0;
    }
    double sum = 0.0;
    std::size_t n = 0;
    for (std::size_t i = first; i < s.size() && n < length; ++i, ++n) {
        sum += static_cast<double>(s[i]) * static_cast<double>(s[i]);
    }
    return std::sqrt(sum / static_cast<double>(n));
}

bool silent(const std::vector<std::int16_t>& s) {
    for (std::int16_t v : s) {
        if (v != 0) {
            return false;
        }
    }
    return true;
}

constexpr std::size_t kOneSecond = 44100 * 2;

TEST(SoundMix, TheMusicVolumeScalesTheMixedMusic) {
    const Output full = play("music-full", 10, 10, {}, 2.5);
    const Output half = play("music-half", 5, 10, {}, 2.5);
    const Output off = play("music-off", 0, 10, {}, 2.5);
    ASSERT_GE(full.samples.size(), kOneSecond) << "the disk driver wrote too little\n" << full.log;
    ASSERT_GE(half.samples.size(), kOneSecond) << half.log;
    const double loud = level(full.samples, kOneSecond);
    const double quiet = level(half.samples, kOneSecond);
    ASSERT_GT(loud, 100.0) << "the menu music plays at full volume";
    // Half the steps is a quarter of the level.
    EXPECT_NEAR(quiet / loud, 0.25, 0.03) << quiet << " against " << loud;
    EXPECT_TRUE(silent(off.samples)) << "music off: the menu has nothing else to play";
}

TEST(SoundMix, TheEffectsVolumeScalesTheEffectsAndNotTheMusic) {
    // A run the pilot plays, with the music off: what sounds is the run's effects.
    const std::vector<std::string> run{"--scene", "GamePlay", "--autoplay"};
    const Output effects = play("effects-full", 0, 10, run, 6.0);
    const Output none = play("effects-off", 0, 0, run, 6.0);
    ASSERT_GE(effects.samples.size(), kOneSecond) << effects.log;
    EXPECT_GT(level(effects.samples, effects.samples.size()), 50.0)
        << "the run's effects sound at full volume";
    EXPECT_TRUE(silent(none.samples)) << "effects off and music off: silence";
}

// A backend of its own in a child process (SDL's audio driver is chosen when the sound opens),
// playing the music loop into the disk driver's file; `switchAfter` samples after the music was
// started the volumes change to `music`, and the child ends `total` samples after that start.
// The file's growth paces it, not the clock, so a slow machine changes nothing.
std::vector<std::int16_t> playAndTurnDown(const std::string& name, float music,
                                          std::size_t switchAfter, std::size_t total) {
    const fs::path raw = fs::temp_directory_path() /
                         ("deepdash-mix-" + std::to_string(::getpid()) + "-" + name + ".raw");
    fs::remove(raw);
    const pid_t child = ::fork();
    if (child == 0) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
        SdlOptions o;
        o.catalogue = &art::catalogue();
        o.vsync = false;
        std::string why;
        std::unique_ptr<SdlBackend> backend = SdlBackend::create(o, &why);
        if (!backend) {
            std::_Exit(2);
        }
        backend->present();  // the sound opens after the first frame
        if (!backend->hasSound()) {
            std::_Exit(3);
        }
        auto samples = [&raw] {
            std::error_code ec;
            const auto bytes = fs::file_size(raw, ec);
            return ec ? std::size_t{0} : static_cast<std::size_t>(bytes / 2);
        };
        backend->playClip("music", true, 1.0f);
        const std::size_t started = samples();
        bool turned = false;
        for (int frames = 0; samples() < started + total && frames < 60 * 120; ++frames) {
            if (!turned && samples() >= started + switchAfter) {
                backend->setVolumes(music, 1.0f);
                turned = true;
            }
            backend->present();
        }
        std::_Exit(samples() >= started + total ? 0 : 4);
    }
    int status = -1;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    std::ifstream in(raw, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> out(bytes.size() / 2);
    std::memcpy(out.data(), bytes.data(), out.size() * 2);
    fs::remove(raw);
    return out;
}

double levelBetween(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
    double sum = 0.0;
    std::size_t n = 0;
    for (std::size_t i = from; i < to && i < s.size(); ++i, ++n) {
        sum += static_cast<double>(s[i]) * static_cast<double>(s[i]);
    }
    return n > 0 ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
}

std::size_t firstSound(const std::vector<std::int16_t>& s) {
    std::size_t i = 0;
    while (i < s.size() && s[i] == 0) {
        ++i;
    }
    return i;
}

TEST(SoundMix, AVolumeChangeReachesTheMusicAlreadyPlaying) {
    const std::size_t switchAfter = kOneSecond;
    const std::size_t total = kOneSecond * 5 / 2;
    const std::vector<std::int16_t> kept = playAndTurnDown("kept", 1.0f, switchAfter, total);
    const std::vector<std::int16_t> turned = playAndTurnDown("turned", 0.25f, switchAfter, total);
    const std::size_t keptAt = firstSound(kept);
    const std::size_t turnedAt = firstSound(turned);
    ASSERT_GE(kept.size(), keptAt + total * 9 / 10);
    ASSERT_GE(turned.size(), turnedAt + total * 9 / 10);
    // The same stretches of the music in both files: the first half second, before the change,
    // and from 0.6 s after the change (the device's buffers hold less) to near the end.
    auto both = [&](std::size_t from, std::size_t to) {
        return std::pair{levelBetween(kept, keptAt + from, keptAt + to),
                         levelBetween(turned, turnedAt + from, turnedAt + to)};
    };
    const auto [loudBefore, turnedBefore] = both(0, kOneSecond / 2);
    ASSERT_GT(loudBefore, 100.0);
    EXPECT_NEAR(turnedBefore / loudBefore, 1.0, 0.03) << "alike before the change";
    const auto [loud, quiet] = both(switchAfter + kOneSecond * 6 / 10, total * 9 / 10);
    ASSERT_GT(loud, 100.0);
    EXPECT_NEAR(quiet / loud, 0.25, 0.03) << quiet << " against " << loud;
}

}  // namespace
}  // namespace dd
