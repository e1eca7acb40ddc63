// Writing 24-bit RGB pictures as PNG files (the screen captures), with zlib for the pixel data.
// Rows may be given from the bottom up, the way the screen is read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace dd {

struct ScreenImage;

enum class RowOrder { TopDown, BottomUp };

// Writes width x height RGB pixels (3 bytes each, rows packed) as a PNG file. The file is written
// under a temporary name and renamed into place, so a failed write leaves no half file. Returns
// false with the reason in `error` for a bad size, a short buffer or a file that cannot be written.
bool writePng(const std::filesystem::path& file, int width, int height,
              std::span<const std::uint8_t> rgb, RowOrder order, std::string* error = nullptr);
// A screen capture, whose rows start at the lower left.
bool writePng(const std::filesystem::path& file, const ScreenImage& image,
              std::string* error = nullptr);

// The CRC-32 of PNG chunks (exposed for tests that read the files back).
std::uint32_t pngCrc(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0);

}  // namespace dd
