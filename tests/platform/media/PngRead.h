// Reads back the screen captures the game writes, for tests: the engine's decoder (which checks
// the signature and every chunk's CRC), then what a capture must be: 8-bit RGB with its rows
// stored unfiltered, the chunks from IHDR to IEND.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/Png.h"

namespace dd::testing {

struct PngPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // rows from the top
    std::vector<std::string> chunks;
};

// Nothing when the file is not such a PNG; `why` says what was wrong.
inline std::optional<PngPicture> readPng(const std::filesystem::path& file, std::string* why) {
    auto fail = [why](std::string text) -> std::optional<PngPicture> {
        *why = std::move(text);
        return std::nullopt;
    };
    std::optional<PngImage> png = dd::readPng(file, why);
    if (!png) {
        return std::nullopt;
    }
    if (png->channels != 3) {
        return fail("not 8-bit RGB without interlace");
    }
    if (png->chunks.empty() || png->chunks.front() != "IHDR" || png->chunks.back() != "IEND") {
        return fail("chunks out of order");
    }
    if (png->filtered) {
        return fail("a row uses a filter");
    }
    PngPicture pic;
    pic.width = png->width;
    pic.height = png->height;
    pic.chunks = png->chunks;
    pic.rgb.reserve(png->pixels.size() * 3);
    for (std::uint32_t p : png->pixels) {
        for (int c = 0; c < 3; ++c) {
            pic.rgb.push_back(static_cast<std::uint8_t>(p >> (8 * c)));
        }
    }
    return pic;
}

}  // namespace dd::testing
