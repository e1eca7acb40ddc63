// The game's art and sound as the catalogue the window backends take: sprites by name from the
// sprite table, particle looks by emitter name, and the synthesised clips.
#include <algorithm>

#include "art/Art.h"
#include "art/Sounds.h"

namespace dd::art {

namespace {

class GameCatalogue final : public Catalogue {
  public:
    std::optional<SpriteInfo> sprite(std::string_view name) const override {
        const SpriteArt* s = findSprite(name);
        if (s == nullptr) {
            return std::nullopt;
        }
        return SpriteInfo{s->name,   s->width,  s->height, s->density,
                          s->opaque, s->motion, s->slice,  s->repeat};
    }
    Picture paint(std::string_view name, int width, int height) const override {
        const SpriteArt* s = findSprite(name);
        return s != nullptr ? paintSprite(*s, width, height) : Picture{};
    }
    ParticleLook particleLook(std::string_view objectName) const override {
        return art::particleLook(objectName);
    }
    int sampleRate() const override { return kSampleRate; }
    std::size_t clipCount() const override { return sounds().size(); }
    ClipInfo clip(std::size_t index) const override {
        const SoundArt& s = sounds()[index];
        return {s.name, s.music};
    }
    std::vector<std::int16_t> synthesize(std::size_t index) const override {
        return art::synthesizeMono(sounds()[index]);
    }
};

}  // namespace

const Catalogue& catalogue() {
    static const GameCatalogue kCatalogue;
    return kCatalogue;
}

}  // namespace dd::art
