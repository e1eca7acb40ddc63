// PNG files: the one encoder of the game (screen captures, the window's --screenshot, the art
// tool's icon and sprite sheet) and a decoder for the files it writes and other plain 8-bit RGB or
// RGBA ones (the golden-frame and art tests read them back). zlib does the compression.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace dd {

struct ScreenImage;

enum class RowOrder { TopDown, BottomUp };

// How the pixels are packed in the file. The game writes two kinds.
enum class PngFormat {
    // 8-bit RGB, rows stored as they are, zlib's fastest level: the screen captures, taken while
    // the game runs (a 1280x720 frame takes about 33 ms instead of 85 ms at the default level, for
    // a file about a fifth larger).
    FastRgb,
    // 8-bit RGBA, each byte stored as its difference from the pixel to its left (neighbouring
    // pixels of flat art compress well), zlib's default level: the art and the window's
    // --screenshot. An RGB picture gets an opaque alpha.
    SmallRgba,
};

// Pixels to write: `channels` bytes a pixel (3: RGB, 4: RGBA), rows packed.
struct PngPixels {
    int width = 0;
    int height = 0;
    int channels = 3;
    std::span<const std::uint8_t> bytes;
    RowOrder order = RowOrder::TopDown;
};
// RGBA pixels kept as 32-bit words 0xAABBGGRR (R first in memory), rows from the top: the art's
// pictures and the pixels readPng gives back.
PngPixels rgbaWords(int width, int height, std::span<const std::uint32_t> pixels);

// Writes the pixels as a PNG file. The file is written under a temporary name and renamed into
// place, so a failed write leaves no half file. Returns false with the reason in `error` for a bad
// size, a short buffer, an RGBA picture asked for as RGB, or a file that cannot be written.
bool writePng(const std::filesystem::path& file, const PngPixels& pixels, PngFormat format,
              std::string* error = nullptr);
// A screen capture, whose rows start at the lower left.
bool writePng(const std::filesystem::path& file, const ScreenImage& image, PngFormat format,
              std::string* error = nullptr);

// A PNG file read back.
struct PngImage {
    int width = 0;
    int height = 0;
    int channels = 0;                   // in the file: 3 (RGB) or 4 (RGBA)
    std::vector<std::uint32_t> pixels;  // 0xAABBGGRR, rows from the top; opaque in an RGB file
    std::vector<std::string> chunks;    // the chunk types, in the file's order
    bool filtered = false;              // some row is stored with a filter
};
// Reads an 8-bit RGB or RGBA PNG (not interlaced), every chunk's CRC checked; nothing with the
// reason in `error` otherwise.
std::optional<PngImage> readPng(const std::filesystem::path& file, std::string* error = nullptr);

}  // namespace dd
