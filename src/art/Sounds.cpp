// The synthesisers behind every clip: sines, noise through simple filters, envelopes. Effects
// peak near -6 dBFS; the music sits well below them.
#include "art/Sounds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace dd::art {

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr float kRate = static_cast<float>(kSampleRate);

std::size_t samples(float seconds) {
    return static_cast<std::size_t>(seconds * kRate);
}

float noteHz(int midi) {
    return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f);
}

// A deterministic noise source, so every start makes the same clips.
struct Noise {
    std::uint32_t state = 0x9E3779B9u;
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

// Adds a sine tone with an attack-decay envelope at `start` seconds.
void tone(std::vector<float>& out, float start, float length, float hz, float gain,
          float attack = 0.004f, float harmonics = 0.0f) {
    std::size_t s0 = samples(start), n = samples(length);
    out.resize(std::max(out.size(), s0 + n), 0.0f);
    for (std::size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / kRate;
        float env = std::min(1.0f, t / attack) * std::exp(-3.0f * t / length);
        float v = std::sin(kTwoPi * hz * t) + harmonics * std::sin(kTwoPi * 2.0f * hz * t);
        out[s0 + i] += gain * env * v;
    }
}

std::vector<float> coin() {
    std::vector<float> out;
    tone(out, 0.0f, 0.03f, noteHz(88), 0.5f);    // E6
    tone(out, 0.028f, 0.05f, noteHz(95), 0.5f);  // B6
    return out;
}

std::vector<float> click() {
    std::vector<float> out(samples(0.02f));
    Noise n;
    float lp = 0.0f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        lp += 0.3f * (n.next() - lp);
        out[i] = 0.35f * std::exp(-t / 0.004f) * (lp + std::sin(kTwoPi * 1800.0f * t));
    }
    return out;
}

std::vector<float> explosion() {
    std::vector<float> out(samples(0.32f));
    Noise n;
    float lp = 0.0f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        float cutoff = 0.25f * std::exp(-t / 0.08f) + 0.01f;  // a falling low-pass
        lp += cutoff * (n.next() - lp);
        float thump =
            std::sin(kTwoPi * (60.0f + 60.0f * std::exp(-t / 0.03f)) * t) * std::exp(-t / 0.09f);
        out[i] = 0.5f * (1.6f * lp * std::exp(-t / 0.12f) + 0.7f * thump);
    }
    return out;
}

std::vector<float> powerupCollected() {
    std::vector<float> out;
    const std::array notes = {72, 76, 79, 84};
    for (std::size_t i = 0; i < notes.size(); ++i) {
        tone(out, 0.06f * static_cast<float>(i), 0.12f, noteHz(notes[i]), 0.32f, 0.004f, 0.3f);
    }
    return out;
}

std::vector<float> powerupUsed() {
    std::vector<float> out(samples(0.25f));
    Noise n;
    float lp = 0.0f, bp = 0.0f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        float k = 0.02f + 0.5f * t / 0.25f;  // swept upwards
        lp += k * (n.next() - lp);
        bp += k * (lp - bp);
        float env = std::sin(std::numbers::pi_v<float> * t / 0.25f);
        out[i] = 0.9f * env * (lp - bp);
    }
    return out;
}

std::vector<float> missionComplete() {
    std::vector<float> out;
    tone(out, 0.0f, 0.15f, noteHz(72), 0.22f, 0.005f, 0.4f);
    tone(out, 0.12f, 0.15f, noteHz(76), 0.22f, 0.005f, 0.4f);
    tone(out, 0.24f, 0.36f, noteHz(79), 0.2f, 0.005f, 0.4f);
    tone(out, 0.24f, 0.36f, noteHz(84), 0.16f, 0.005f, 0.4f);
    tone(out, 0.24f, 0.36f, noteHz(72), 0.14f, 0.005f, 0.4f);
    return out;
}

std::vector<float> revive() {
    std::vector<float> out(samples(0.6f));
    Noise n;
    float phase = 0.0f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        float hz = 300.0f * std::pow(4.0f, t / 0.6f);  // two octaves up
        phase += kTwoPi * hz / kRate;
        float shimmer = 0.15f * std::sin(kTwoPi * 7.0f * t) * n.next() * std::min(1.0f, t * 4.0f);
        float env = std::min(1.0f, t / 0.02f) * std::min(1.0f, (0.6f - t) / 0.15f);
        out[i] = 0.4f * env * (std::sin(phase) + 0.3f * std::sin(2.0f * phase) + shimmer);
    }
    return out;
}

std::vector<float> hit() {
    std::vector<float> out(samples(0.18f));
    Noise n;
    float lp = 0.0f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        lp += 0.1f * (n.next() - lp);
        out[i] = 0.5f * std::exp(-t / 0.05f) * (2.0f * lp + std::sin(kTwoPi * 110.0f * t));
    }
    return out;
}

std::vector<float> shieldUp() {
    std::vector<float> out;
    tone(out, 0.0f, 0.3f, noteHz(67), 0.25f, 0.02f, 0.5f);
    tone(out, 0.05f, 0.3f, noteHz(74), 0.22f, 0.02f, 0.5f);
    return out;
}

std::vector<float> sonicBlast() {
    std::vector<float> out(samples(0.45f));
    float phase = 0.0f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        phase += kTwoPi * (400.0f - 300.0f * t / 0.45f) / kRate;
        float wob = 0.5f + 0.5f * std::sin(kTwoPi * 18.0f * t);
        out[i] = 0.45f * std::exp(-t / 0.2f) * wob * std::sin(phase);
    }
    return out;
}

std::vector<float> buy() {
    std::vector<float> out;
    tone(out, 0.0f, 0.06f, noteHz(84), 0.35f);
    tone(out, 0.05f, 0.06f, noteHz(88), 0.35f);
    tone(out, 0.1f, 0.12f, noteHz(91), 0.35f);
    return out;
}

std::vector<float> heartPickup() {
    std::vector<float> out;
    tone(out, 0.0f, 0.12f, noteHz(76), 0.35f, 0.004f, 0.2f);
    tone(out, 0.09f, 0.2f, noteHz(81), 0.35f, 0.004f, 0.2f);
    return out;
}

// Passing the best distance: a rising fanfare, brighter and longer than a mission's.
std::vector<float> newBest() {
    std::vector<float> out;
    tone(out, 0.0f, 0.1f, noteHz(72), 0.3f, 0.004f, 0.12f);
    tone(out, 0.08f, 0.1f, noteHz(76), 0.3f, 0.004f, 0.12f);
    tone(out, 0.16f, 0.1f, noteHz(79), 0.3f, 0.004f, 0.12f);
    tone(out, 0.24f, 0.35f, noteHz(84), 0.35f, 0.004f, 0.3f);
    tone(out, 0.24f, 0.35f, noteHz(88), 0.2f, 0.004f, 0.3f);
    return out;
}

// A sine by table with linear interpolation, phase in turns: the music has millions of samples.
struct SineTable {
    static constexpr std::size_t kSize = 4096;
    std::array<float, kSize + 1> v{};
    SineTable() {
        for (std::size_t i = 0; i <= kSize; ++i) {
            v[i] = std::sin(kTwoPi * static_cast<float>(i) / static_cast<float>(kSize));
        }
    }
    float operator()(double turns) const {
        double f = (turns - std::floor(turns)) * static_cast<double>(kSize);
        auto i = static_cast<std::size_t>(f);
        float k = static_cast<float>(f - static_cast<double>(i));
        return v[i] + (v[i + 1] - v[i]) * k;
    }
};

// 16 bars at 100 BPM in A minor: a soft bass, a pad and a light pulse. The track is made a
// little longer than its loop and the overhang is cross-faded into its start, so the seam is
// the music running on (no click, no gap). It has millions of samples, so it is made straight
// into 16-bit samples: first at a scale its loudest possible sample fits, then brought to
// `peak` (of full scale) by its loudest actual one, with no float copy of the whole track.
std::vector<std::int16_t> music(float peak) {
    static const SineTable sine;
    constexpr float kBeat = 60.0f / 100.0f;
    constexpr std::size_t kBars = 16;
    constexpr float kPad = 0.028f, kBass = 0.16f, kPulse = 0.03f;
    // Three notes of the pad at 1 + 0.5, swelling up to kPad; bass and pulse at most their own.
    constexpr float kLoudest = 3.0f * 1.5f * kPad + kBass + kPulse;
    const std::array<std::array<int, 3>, 4> chords = {
        {{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62}}};
    const std::array<int, 4> roots = {45, 41, 36, 43};
    const std::size_t bar = samples(kBeat * 4.0f);
    const std::size_t loop = bar * kBars;
    const std::size_t overhang = samples(0.05f);
    // Envelopes repeat with the beat: tables of one bass period (two beats) and one eighth.
    std::vector<float> bassEnv(samples(kBeat * 2.0f)), pulseEnv(samples(kBeat * 0.5f));
    for (std::size_t i = 0; i < bassEnv.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        bassEnv[i] = std::exp(-t / 0.5f) * std::min(1.0f, t / 0.01f);
    }
    for (std::size_t i = 0; i < pulseEnv.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        pulseEnv[i] = std::exp(-t / 0.04f) * std::min(1.0f, t / 0.002f);
    }
    std::vector<float> swell(bar);
    for (std::size_t i = 0; i < bar; ++i) {
        swell[i] =
            kPad *
            (0.75f + 0.25f * std::sin(kTwoPi * static_cast<float>(i) / static_cast<float>(bar)));
    }
    // The frequencies of each chord's voices: three pad notes, the bass root, the pulse.
    std::array<std::array<double, 5>, 4> hz{};
    for (std::size_t c = 0; c < 4; ++c) {
        for (std::size_t k = 0; k < 3; ++k) {
            hz[c][k] = noteHz(chords[c][k] + 12);
        }
        hz[c][3] = noteHz(roots[c]);
        hz[c][4] = noteHz(chords[c][2] + 24);
    }
    auto at = [&](std::size_t i) {
        const auto& f = hz[(i / bar % kBars / 2) % 4];
        std::size_t inBar = i % bar;
        double tb = static_cast<double>(i) / static_cast<double>(kRate);
        // Pad: soft detuned sines, swelling across each bar.
        float pad = 0.0f;
        for (std::size_t k = 0; k < 3; ++k) {
            pad += sine(f[k] * tb) + 0.5f * sine(f[k] * 1.003 * tb);
        }
        pad *= swell[inBar];
        // Bass: the root on beats 1 and 3. Pulse: a soft high blip on every eighth.
        float bass = kBass * sine(f[3] * tb) * bassEnv[inBar % bassEnv.size()];
        float pulse = kPulse * sine(f[4] * tb) * pulseEnv[inBar % pulseEnv.size()];
        return pad + bass + pulse;
    };
    std::vector<float> over(overhang);
    for (std::size_t i = 0; i < overhang; ++i) {
        over[i] = at(loop + i);
    }
    constexpr float kFirstScale = 32767.0f / kLoudest;
    std::vector<std::int16_t> out(loop);
    float loudest = 0.0f;
    for (std::size_t i = 0; i < loop; ++i) {
        float v = at(i);
        if (i < overhang) {
            float k = static_cast<float>(i) / static_cast<float>(overhang);
            v = v * k + over[i] * (1.0f - k);
        }
        loudest = std::max(loudest, std::abs(v));
        out[i] = static_cast<std::int16_t>(
            std::lround(std::clamp(v * kFirstScale, -32767.0f, 32767.0f)));
    }
    const float gain = loudest > 0.0f ? peak / loudest / kFirstScale : 0.0f;
    for (std::int16_t& v : out) {
        v = static_cast<std::int16_t>(
            std::lround(std::clamp(static_cast<float>(v) * gain, -1.0f, 1.0f) * 32767.0f));
    }
    return out;
}

const std::array kSounds = {
    SoundArt{"click", click},
    SoundArt{"coin", coin},
    SoundArt{"explosion", explosion},
    SoundArt{"hit", hit},
    SoundArt{"powerup-collected", powerupCollected},
    SoundArt{"powerup-used", powerupUsed},
    SoundArt{"shield", shieldUp},
    SoundArt{"sonic-blast", sonicBlast},
    SoundArt{"mission-complete", missionComplete},
    SoundArt{"revive", revive},
    SoundArt{"new-best", newBest},
    SoundArt{"buy", buy},
    SoundArt{"heart", heartPickup},
    SoundArt{"music", nullptr, true, music},
};

}  // namespace

std::span<const SoundArt> sounds() {
    return kSounds;
}

const SoundArt* findSound(std::string_view name) {
    for (const SoundArt& s : kSounds) {
        if (s.name == name) {
            return &s;
        }
    }
    return nullptr;
}

std::vector<std::int16_t> synthesizeMono(const SoundArt& sound) {
    // Effects peak at -6 dBFS; the music's peak sits at -14 dBFS, clearly below them.
    if (sound.make16 != nullptr) {
        return sound.make16(sound.music ? 0.2f : 0.5f);
    }
    std::vector<float> mono = sound.make();
    std::size_t fade = sound.music ? 0 : std::min<std::size_t>(samples(0.004f), mono.size() / 4);
    for (std::size_t i = 0; i < fade; ++i) {
        float g = static_cast<float>(i) / static_cast<float>(fade);
        mono[i] *= g;
        mono[mono.size() - 1 - i] *= g;
    }
    float peak = 0.0f;
    for (float v : mono) {
        peak = std::max(peak, std::abs(v));
    }
    float gain = peak > 0.0f ? (sound.music ? 0.2f : 0.5f) / peak : 1.0f;
    std::vector<std::int16_t> out(mono.size());
    for (std::size_t i = 0; i < mono.size(); ++i) {
        float v = std::clamp(mono[i] * gain, -1.0f, 1.0f);
        out[i] = static_cast<std::int16_t>(std::lround(v * 32767.0f));
    }
    return out;
}

std::vector<std::int16_t> synthesize(const SoundArt& sound) {
    std::vector<std::int16_t> mono = synthesizeMono(sound);
    std::vector<std::int16_t> out(mono.size() * 2);
    for (std::size_t i = 0; i < mono.size(); ++i) {
        out[2 * i] = mono[i];
        out[2 * i + 1] = mono[i];
    }
    return out;
}

}  // namespace dd::art
