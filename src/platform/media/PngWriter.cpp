// The PNG encoder: signature, IHDR, one zlib-compressed IDAT with filter 0 rows, IEND.
#include "platform/media/PngWriter.h"

#include <zlib.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <system_error>
#include <vector>

#include "platform/media/Screen.h"

namespace dd {

namespace {

// The shifts put the most significant byte first, the order PNG uses for its integers, whatever
// the machine's own order: 1280 (0x500) is appended as 00 00 05 00.
void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 24));
    out.push_back(static_cast<std::uint8_t>(v >> 16));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

// Appends one chunk as length, type, data and CRC. The length counts the data alone, so an empty
// chunk such as IEND still takes 12 bytes.
void putChunk(std::vector<std::uint8_t>& out, const char (&type)[5],
              std::span<const std::uint8_t> data) {
    putU32(out, static_cast<std::uint32_t>(data.size()));
    std::size_t typeAt = out.size();
    // The array's fifth element is the literal's terminating null, which must stay out of the
    // file.
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    // The CRC covers type and data but not the length, hence the start at typeAt. The span is
    // taken after both inserts because growing the vector may move its bytes.
    std::uint32_t crc = pngCrc(std::span<const std::uint8_t>(out).subspan(typeAt, 4 + data.size()));
    putU32(out, crc);
}

// Always returns false, so a caller can set the reason and leave in one return statement; a null
// error drops the text.
bool fail(std::string* error, std::string text) {
    if (error != nullptr) {
        *error = std::move(text);
    }
    return false;
}

}  // namespace

// A result can be passed back as crc to go on with the next piece of data: the inversion at the
// start undoes the one at the end. 0 starts a new sum.
std::uint32_t pngCrc(std::span<const std::uint8_t> bytes, std::uint32_t crc) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                // One step of the bitwise CRC-32 with its reflected polynomial. Eight steps give
                // the effect of a whole byte, so the loop over the data needs one lookup a byte.
                c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (std::uint8_t b : bytes) {
        crc = table[(crc ^ b) & 0xFFu] ^ (crc >> 8);
    }
    return ~crc;
}

bool writePng(const std::filesystem::path& file, int width, int height,
              std::span<const std::uint8_t> rgb, RowOrder order, std::string* error) {
    // PNG allows up to 2^31-1; a capture is never near that, and the row buffer must fit.
    constexpr int kLargest = 1 << 15;
    // At the limit the filtered rows take (32768 * 3 + 1) * 32768 = 3221258240 bytes, which still
    // fits 32 bits, so the size products below cannot wrap.
    if (width <= 0 || height <= 0 || width > kLargest || height > kLargest) {
        return fail(error, "a PNG needs a size of 1 to 32768 pixels a side, not " +
                               std::to_string(width) + "x" + std::to_string(height));
    }
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    const std::size_t rows = static_cast<std::size_t>(height);
    // A longer buffer is accepted and its tail is ignored.
    if (rgb.size() < rowBytes * rows) {
        return fail(error, "the picture has " + std::to_string(rgb.size()) + " bytes, " +
                               std::to_string(rowBytes * rows) + " are needed");
    }

    // Filter type 0 (none) before every row.
    std::vector<std::uint8_t> raw((rowBytes + 1) * rows);
    for (std::size_t y = 0; y < rows; ++y) {
        // For 720 rows given from the bottom up, output row 0 reads source row 719 and output row
        // 719 reads source row 0.
        std::size_t source = order == RowOrder::TopDown ? y : rows - 1 - y;
        // Output rows are one byte longer than source rows: at a width of 1280 they start 3841
        // bytes apart, the source rows 3840.
        std::uint8_t* row = raw.data() + y * (rowBytes + 1);
        row[0] = 0;
        std::memcpy(row + 1, rgb.data() + source * rowBytes, rowBytes);
    }
    if (raw.size() > std::numeric_limits<uLong>::max()) {
        return fail(error, "the picture is too large to compress");
    }
    // The worst-case size. compress2 takes packedSize as the room it has and sets it to the bytes
    // it used, so the buffer is cut to that before it becomes a chunk.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    // The fastest level: a 1280x720 frame takes about 33 ms instead of 85 ms at the default level,
    // for a file about a fifth larger, and a capture is taken while the game runs.
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()),
                  Z_BEST_SPEED) != Z_OK) {
        return fail(error, "compressing the picture failed");
    }
    packed.resize(packedSize);

    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    putU32(header, static_cast<std::uint32_t>(width));
    putU32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(),
                  {8, 2, 0, 0, 0});  // 8 bits, truecolour, deflate, filters, no interlace
    putChunk(png, "IHDR", header);
    putChunk(png, "IDAT", packed);
    putChunk(png, "IEND", {});

    std::filesystem::path partial = file;
    // Appended to the whole name (a.png becomes a.png.part), so both names lie in the same
    // directory for the rename.
    partial += ".part";
    std::FILE* out = std::fopen(partial.c_str(), "wb");
    if (out == nullptr) {
        return fail(error, "cannot write " + partial.string() + ": " + std::strerror(errno));
    }
    bool written = std::fwrite(png.data(), 1, png.size(), out) == png.size();
    // Kept now because fclose may change errno before the message is made.
    int writeErrno = errno;
    // fclose comes first in the condition, so the file is closed even after a failed write. It
    // also flushes buffered bytes, so a full disk may show only here.
    if (std::fclose(out) != 0 && written) {
        written = false;
        writeErrno = errno;
    }
    std::error_code ec;
    if (!written) {
        std::filesystem::remove(partial, ec);
        return fail(error, "cannot write " + partial.string() + ": " + std::strerror(writeErrno));
    }
    std::filesystem::rename(partial, file, ec);
    if (ec) {
        // A separate code, so that removing the partial file does not overwrite the rename's
        // reason in ec.
        std::error_code ignored;
        std::filesystem::remove(partial, ignored);
        return fail(error, "cannot rename " + partial.string() + " to " + file.string() + ": " +
                               ec.message());
    }
    return true;
}

bool writePng(const std::filesystem::path& file, const ScreenImage& image, std::string* error) {
    return writePng(file, image.width, image.height, image.rgb, RowOrder::BottomUp, error);
}

}  // namespace dd
