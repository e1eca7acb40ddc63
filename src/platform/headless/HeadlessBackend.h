// The headless backend: no window and no sound. It draws nothing, captures a black screen of
// the configured size and counts what it was asked to play.
#pragma once

#include <string>
#include <vector>

#include "platform/Backend.h"

namespace dd {

class HeadlessBackend : public Backend {
  public:
    bool pollInput(World& world) override;
    void draw(World& world) override;
    ScreenImage capture(World& world) override;
    void playClip(std::string_view clip, bool loop, float volume) override;
    void stopClip(std::string_view clip) override;

    std::size_t framesDrawn() const { return framesDrawn_; }
    std::size_t clipsPlayed() const { return clipsPlayed_; }

  private:
    std::size_t framesDrawn_ = 0;
    std::size_t clipsPlayed_ = 0;
};

}  // namespace dd
