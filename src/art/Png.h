// PNG files of RGBA pictures: written for screenshots and the desktop icon, read back by the
// golden-frame tests. 8-bit RGBA only; zlib does the compression.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "art/Painter.h"

namespace dd::art {

// Writes the picture; false with the reason in `error` when the file cannot be written.
bool writePng(const std::filesystem::path& file, const Picture& picture,
              std::string* error = nullptr);
// Reads an 8-bit RGB or RGBA PNG (not interlaced); nothing with the reason in `error` otherwise.
std::optional<Picture> readPng(const std::filesystem::path& file, std::string* error = nullptr);

}  // namespace dd::art
