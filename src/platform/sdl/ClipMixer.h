// The window's sound mixer: clips of 16-bit mono samples played on a fixed set of channels, each
// with its volume, looping or once, summed into the device's 16-bit stereo stream. Channel 0 is
// kept for the music, so an effect never cuts it off. Plain C++, no SDL: the
// backend calls mix() from the audio device's thread with the device locked.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace dd {

class ClipMixer {
  public:
    static constexpr int kChannels = 16;

    // Starts a clip (whose samples must outlive its playing) from its beginning, looping or once:
    // the music on channel 0, replacing what played there; any other on the first free channel
    // of the rest. Returns the channel, or -1 when every channel is busy (or nothing to play).
    int play(std::span<const std::int16_t> samples, bool loop, float volume, bool music);
    void halt(int channel);
    // A playing channel's volume from now on.
    void setVolume(int channel, float volume);
    void haltAll();
    bool playing(int channel) const;

    // Adds every playing channel into `frames` stereo frames (left, right), which it first clears;
    // a clip that ends frees its channel.
    void mix(std::int16_t* out, std::size_t frames);

  private:
    struct Channel {
        const std::int16_t* samples = nullptr;
        std::size_t length = 0;
        std::size_t position = 0;
        bool loop = false;
        std::int32_t gain = 0;  // of 256
    };
    std::array<Channel, kChannels> channels_{};
};

}  // namespace dd
