// Reads back the PNG files the game writes, for tests: checks the signature and every chunk's
// CRC, and inflates 8-bit RGB pixels with filter 0 rows (what the writer produces).
#pragma once

#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/PngWriter.h"

namespace dd::testing {

struct PngPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // rows from the top
    std::vector<std::string> chunks;
};

inline std::uint32_t readU32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

// Nothing when the file is not such a PNG; `why` says what was wrong.
inline std::optional<PngPicture> readPng(const std::filesystem::path& file, std::string* why) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    auto fail = [why](std::string text) -> std::optional<PngPicture> {
        *why = std::move(text);
        return std::nullopt;
    };
    const std::vector<std::uint8_t> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() < 8 || !std::equal(signature.begin(), signature.end(), bytes.begin())) {
        return fail("no PNG signature");
    }
    PngPicture pic;
    std::vector<std::uint8_t> packed;
    std::size_t at = 8;
    while (at + 12 <= bytes.size()) {
        std::uint32_t length = readU32(&bytes[at]);
        if (at + 12 + length > bytes.size()) {
            return fail("chunk runs past the end");
        }
        std::string type(reinterpret_cast<const char*>(&bytes[at + 4]), 4);
        std::uint32_t crc = readU32(&bytes[at + 8 + length]);
        if (crc != pngCrc(std::span<const std::uint8_t>(&bytes[at + 4], 4 + length))) {
            return fail("bad CRC in " + type);
        }
        const std::uint8_t* data = &bytes[at + 8];
        pic.chunks.push_back(type);
        if (type == "IHDR") {
            pic.width = static_cast<int>(readU32(data));
            pic.height = static_cast<int>(readU32(data + 4));
            if (length != 13 || data[8] != 8 || data[9] != 2 || data[12] != 0) {
                return fail("not 8-bit RGB without interlace");
            }
        } else if (type == "IDAT") {
            packed.insert(packed.end(), data, data + length);
        }
        at += 12 + length;
    }
    if (pic.chunks.empty() || pic.chunks.front() != "IHDR" || pic.chunks.back() != "IEND") {
        return fail("chunks out of order");
    }
    const std::size_t rowBytes = static_cast<std::size_t>(pic.width) * 3 + 1;
    std::vector<std::uint8_t> raw(rowBytes * static_cast<std::size_t>(pic.height));
    uLongf rawSize = static_cast<uLongf>(raw.size());
    if (uncompress(raw.data(), &rawSize, packed.data(), static_cast<uLong>(packed.size())) !=
            Z_OK ||
        rawSize != raw.size()) {
        return fail("pixel data does not inflate to the picture's size");
    }
    for (int y = 0; y < pic.height; ++y) {
        const std::uint8_t* row = raw.data() + static_cast<std::size_t>(y) * rowBytes;
        if (row[0] != 0) {
            return fail("a row uses a filter");
        }
        pic.rgb.insert(pic.rgb.end(), row + 1, row + rowBytes);
    }
    return pic;
}

}  // namespace dd::testing
