// The game's sound, synthesised by code: every effect clip by name and the looping music,
// as 44.1 kHz 16-bit stereo samples. Add a clip by adding one entry to the table in Sounds.cpp.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace dd::art {

inline constexpr int kSampleRate = 44100;

struct SoundArt {
    std::string_view name;
    std::vector<float> (*make)();  // mono samples in -1..1
    bool music = false;            // the looping track: quieter, loops without a seam
    // Or, for a long clip, mono 16-bit samples made directly with their loudest at `peak` of
    // full scale (no float copy of the whole clip).
    std::vector<std::int16_t> (*make16)(float peak) = nullptr;
};

std::span<const SoundArt> sounds();
const SoundArt* findSound(std::string_view name);
inline bool hasSound(std::string_view name) {
    return findSound(name) != nullptr;
}
// Interleaved stereo 16-bit samples of a clip, with short fades so it starts and ends silent
// (the music loops seamlessly instead).
std::vector<std::int16_t> synthesize(const SoundArt& sound);
// The same clip as 16-bit mono samples (what the window's mixer plays: half the memory).
std::vector<std::int16_t> synthesizeMono(const SoundArt& sound);

}  // namespace dd::art
