// Mixing: each channel's samples scaled by its gain and summed in 32 bits, then clamped to the
// 16-bit range and written to both sides, a block at a time.
#include "platform/sdl/ClipMixer.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace dd {

// A null samples pointer marks a free channel, and effects take the lowest free one from 1 up. An
// empty clip is refused before any channel changes, so music already playing goes on; mix() also
// relies on this, since a length of 0 would never match its advanced position.
int ClipMixer::play(std::span<const std::int16_t> samples, bool loop, float volume, bool music) {
    int channel = -1;
    if (music) {
        channel = 0;
    } else {
        for (int c = 1; c < kChannels && channel < 0; ++c) {
            if (channels_[static_cast<std::size_t>(c)].samples == nullptr) {
                channel = c;
            }
        }
    }
    if (channel < 0 || samples.empty()) {
        return -1;
    }
    Channel& ch = channels_[static_cast<std::size_t>(channel)];
    ch.samples = samples.data();
    ch.length = samples.size();
    ch.position = 0;
    ch.loop = loop;
    // Fixed point out of 256: volume 0.6 becomes 154, and 1.0 becomes 256, which leaves samples
    // unchanged.
    ch.gain = static_cast<std::int32_t>(std::lround(std::clamp(volume, 0.0f, 1.0f) * 256.0f));
    return channel;
}

void ClipMixer::halt(int channel) {
    if (channel >= 0 && channel < kChannels) {
        channels_[static_cast<std::size_t>(channel)] = Channel{};
    }
}

void ClipMixer::setVolume(int channel, float volume) {
    if (channel >= 0 && channel < kChannels) {
        // The position stays put, so the clip carries on at the new level.
        channels_[static_cast<std::size_t>(channel)].gain =
            static_cast<std::int32_t>(std::lround(std::clamp(volume, 0.0f, 1.0f) * 256.0f));
    }
}

void ClipMixer::haltAll() {
    channels_.fill(Channel{});
}

bool ClipMixer::playing(int channel) const {
    return channel >= 0 && channel < kChannels &&
           channels_[static_cast<std::size_t>(channel)].samples != nullptr;
}

void ClipMixer::mix(std::int16_t* out, std::size_t frames) {
    constexpr std::size_t kBlock = 512;
    std::array<std::int32_t, kBlock> sum{};
    for (std::size_t done = 0; done < frames; done += kBlock) {
        // The last block may be short: 1200 frames mix as 512, 512 and 176.
        const std::size_t n = std::min(kBlock, frames - done);
        std::fill_n(sum.begin(), n, 0);
        for (Channel& ch : channels_) {
            // The pointer is tested for each sample because a clip played once can end mid-block,
            // clearing its channel.
            for (std::size_t i = 0; i < n && ch.samples != nullptr; ++i) {
                sum[i] += ch.samples[ch.position] * ch.gain / 256;
                if (++ch.position == ch.length) {
                    if (ch.loop) {
                        ch.position = 0;
                    } else {
                        ch = Channel{};
                    }
                }
            }
        }
        for (std::size_t i = 0; i < n; ++i) {
            // Loud sums flatten instead of wrapping: 30000 + 10000 gives 32767, not -25536.
            auto s = static_cast<std::int16_t>(std::clamp(sum[i], -32768, 32767));
            out[2 * (done + i)] = s;
            out[2 * (done + i) + 1] = s;
        }
    }
}

}  // namespace dd
