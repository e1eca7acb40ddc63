// The PNG encoder (signature, IHDR, one zlib-compressed IDAT, IEND) and its decoder.
#include "platform/media/Png.h"

#include <zlib.h>

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <system_error>

#include "platform/media/Screen.h"

namespace dd {

namespace {

// Turns rows of pixels into a PNG file and reads such a file back. When writing, the arguments are
// checked, the rows are laid out top-down with their filter bytes, zlib packs them, and each piece
// is framed as a chunk before the finished bytes go to disk. Reading walks and checks the chunks,
// joins and inflates the pixel data, then undoes each row's filter with the help of the row above.
// Nothing is kept between calls, and failures reach the caller as a return value plus an optional
// message.
constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// PNG stores numbers with the high byte first, whatever the machine's own order: 1280 (0x500) goes
// out as 00 00 05 00.
void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) {
        out.push_back(static_cast<std::uint8_t>(v >> s));
    }
}

// Needs four readable bytes at p. Each is widened before its shift, so a top byte of 0x80 or more
// does not land in the sign bit of an int.
std::uint32_t getU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

// A chunk's CRC covers its type and its data.
std::uint32_t chunkCrc(const std::uint8_t* typeAndData, std::size_t size) {
    return static_cast<std::uint32_t>(crc32(0L, typeAndData, static_cast<uInt>(size)));
}

void putChunk(std::vector<std::uint8_t>& out, const char (&type)[5],
              std::span<const std::uint8_t> data) {
    // The length counts the data alone, not the type or the CRC, so IEND carries 0.
    putU32(out, static_cast<std::uint32_t>(data.size()));
    // Kept as an index, not a pointer: the inserts below may move the vector's storage.
    std::size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    putU32(out, chunkCrc(out.data() + typeAt, 4 + data.size()));
}

// The result is false in every case, so a caller can report and leave in one return statement. A
// null error drops the text.
bool fail(std::string* error, std::string text) {
    if (error != nullptr) {
        *error = std::move(text);
    }
    return false;
}

// The rows as the file stores them, each after its filter byte.
std::vector<std::uint8_t> fileRows(const PngPixels& pic, PngFormat format) {
    const std::size_t width = static_cast<std::size_t>(pic.width);
    const std::size_t rows = static_cast<std::size_t>(pic.height);
    const std::size_t in = width * static_cast<std::size_t>(pic.channels);
    // FastRgb copies three bytes a pixel straight from the source, which relies on writePng having
    // refused four-channel input for it.
    const std::size_t out = width * (format == PngFormat::FastRgb ? 3 : 4);
    // One extra byte a row holds the filter: a 1280x720 RGBA picture takes (5120 + 1) * 720 =
    // 3687120 bytes.
    std::vector<std::uint8_t> raw((out + 1) * rows);
    std::vector<std::uint8_t> rgba(format == PngFormat::SmallRgba && pic.channels == 3 ? out : 0);
    for (std::size_t y = 0; y < rows; ++y) {
        // The file's first row is the top one, so a bottom-up picture of 720 rows starts from
        // source row 719.
        const std::size_t source = pic.order == RowOrder::TopDown ? y : rows - 1 - y;
        const std::uint8_t* src = pic.bytes.data() + source * in;
        std::uint8_t* row = raw.data() + y * (out + 1);
        if (format == PngFormat::FastRgb) {
            row[0] = 0;  // no filter
            std::memcpy(row + 1, src, out);
            continue;
        }
        if (pic.channels == 3) {
            for (std::size_t x = 0; x < width; ++x) {
                std::memcpy(&rgba[x * 4], src + x * 3, 3);
                rgba[x * 4 + 3] = 0xFF;
            }
            src = rgba.data();
        }
        row[0] = 1;  // Sub: each byte less the same byte of the pixel to its left
        for (std::size_t i = 0; i < out; ++i) {
            // The difference is taken from the source bytes, not from the filtered row, because a
            // decoder adds it to the pixel it has already restored. It wraps at 256: 4 after 250
            // is stored as 10, and 250 + 10 comes back as 4.
            const std::uint8_t left = i >= 4 ? src[i - 4] : 0;
            row[1 + i] = static_cast<std::uint8_t>(src[i] - left);
        }
    }
    return raw;
}

}  // namespace

// Only a view is returned, so the words must outlive it. Whether they are enough for the size is
// checked in writePng.
PngPixels rgbaWords(int width, int height, std::span<const std::uint32_t> pixels) {
    static_assert(std::endian::native == std::endian::little,
                  "0xAABBGGRR words hold R, G, B, A in memory order on little-endian machines");
    return {width, height, 4,
            std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(pixels.data()),
                                          pixels.size() * 4),
            RowOrder::TopDown};
}

bool writePng(const std::filesystem::path& file, const PngPixels& pic, PngFormat format,
              std::string* error) {
    // PNG allows up to 2^31-1; the game's pictures are never near that, and a row must fit.
    constexpr int kLargest = 1 << 15;
    if (pic.width <= 0 || pic.height <= 0 || pic.width > kLargest || pic.height > kLargest) {
        return fail(error, "a PNG needs a size of 1 to 32768 pixels a side, not " +
                               std::to_string(pic.width) + "x" + std::to_string(pic.height));
    }
    if (pic.channels != 3 && pic.channels != 4) {
        return fail(error, "a PNG is written from 3 or 4 bytes a pixel, not " +
                               std::to_string(pic.channels));
    }
    if (format == PngFormat::FastRgb && pic.channels != 3) {
        return fail(error, "an RGBA picture is not written as RGB: its alpha would be lost");
    }
    const std::size_t needed = static_cast<std::size_t>(pic.width) *
                               static_cast<std::size_t>(pic.height) *
                               static_cast<std::size_t>(pic.channels);
    // fileRows reads without bounds checks, so this must come before it. Spare bytes at the end
    // are ignored.
    if (pic.bytes.size() < needed) {
        return fail(error, "the picture has " + std::to_string(pic.bytes.size()) + " bytes, " +
                               std::to_string(needed) + " are needed");
    }

    const std::vector<std::uint8_t> raw = fileRows(pic, format);
    // Where uLong has 32 bits, a 32768x32768 RGBA picture would not fit, and the casts below would
    // cut its size short.
    if (raw.size() > std::numeric_limits<uLong>::max()) {
        return fail(error, "the picture is too large to compress");
    }
    // Goes in as the room available, the worst case for this input, and comes back as the bytes
    // really used; hence the resize afterwards.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    const int level = format == PngFormat::FastRgb ? Z_BEST_SPEED : 6;
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), level) !=
        Z_OK) {
        return fail(error, "compressing the picture failed");
    }
    packed.resize(packedSize);

    std::vector<std::uint8_t> png(std::begin(kSignature), std::end(kSignature));
    std::vector<std::uint8_t> header;
    putU32(header, static_cast<std::uint32_t>(pic.width));
    putU32(header, static_cast<std::uint32_t>(pic.height));
    // 8 bits, truecolour (2) or truecolour with alpha (6), deflate, filters, no interlace.
    const std::uint8_t colour = format == PngFormat::FastRgb ? 2 : 6;
    header.insert(header.end(), {8, colour, 0, 0, 0});
    putChunk(png, "IHDR", header);
    putChunk(png, "IDAT", packed);
    putChunk(png, "IEND", {});

    // The temporary file sits beside the target ("a.png.part" for "a.png"), so the rename stays
    // within one directory.
    std::filesystem::path partial = file;
    partial += ".part";
    std::FILE* out = std::fopen(partial.c_str(), "wb");
    if (out == nullptr) {
        return fail(error, "cannot write " + partial.string() + ": " + std::strerror(errno));
    }
    bool written = std::fwrite(png.data(), 1, png.size(), out) == png.size();
    // Saved at once, since fclose and remove may change errno before the message is built.
    int writeErrno = errno;
    // Buffered bytes may reach the disk only here, so a full disk can show up at the close. fclose
    // stands first in the condition so that it also runs after a failed write.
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
        // A second code keeps the rename's own reason for the message below.
        std::error_code ignored;
        std::filesystem::remove(partial, ignored);
        return fail(error, "cannot rename " + partial.string() + " to " + file.string() + ": " +
                               ec.message());
    }
    return true;
}

bool writePng(const std::filesystem::path& file, const ScreenImage& image, PngFormat format,
              std::string* error) {
    return writePng(file, {image.width, image.height, 3, image.rgb, RowOrder::BottomUp}, format,
                    error);
}

std::optional<PngImage> readPng(const std::filesystem::path& file, std::string* error) {
    auto refuse = [&](std::string why) -> std::optional<PngImage> {
        fail(error, std::move(why));
        return std::nullopt;
    };
    std::ifstream f(file, std::ios::binary);
    if (!f) {
        return refuse("cannot open " + file.string());
    }
    std::vector<std::uint8_t> in((std::istreambuf_iterator<char>(f)),
                                 std::istreambuf_iterator<char>());
    if (in.size() < 8 || std::memcmp(in.data(), kSignature, 8) != 0) {
        return refuse(file.string() + " is not a PNG file");
    }
    PngImage pic;
    std::vector<std::uint8_t> packed;
    // Each chunk has 12 bytes around its data: length, type and CRC, four each. The loop condition
    // also keeps the subtraction below from wrapping.
    for (std::size_t at = 8; at + 12 <= in.size();) {
        const std::uint32_t size = getU32(&in[at]);
        if (size > in.size() - at - 12) {
            return refuse(file.string() + ": a chunk runs past the end of the file");
        }
        const std::uint8_t* typeAndData = &in[at + 4];
        std::string type(reinterpret_cast<const char*>(typeAndData), 4);
        if (getU32(typeAndData + 4 + size) != chunkCrc(typeAndData, 4 + size)) {
            return refuse(file.string() + ": bad CRC in " + type);
        }
        const std::uint8_t* data = typeAndData + 4;
        if (type == "IHDR") {
            // The size is tested first, so the indexes after it stay inside the chunk. They are
            // bit depth, colour type and interlacing.
            if (size != 13 || data[8] != 8 || (data[9] != 6 && data[9] != 2) || data[12] != 0) {
                return refuse(file.string() + ": only 8-bit RGB or RGBA PNG files are read");
            }
            // A value of 2^31 or more turns negative here and is refused by the size check after
            // the loop.
            pic.width = static_cast<int>(getU32(data));
            pic.height = static_cast<int>(getU32(data + 4));
            pic.channels = data[9] == 6 ? 4 : 3;
        } else if (type == "IDAT") {
            // The pixel data is one zlib stream that may be split over several IDAT chunks, so the
            // parts are joined before inflating.
            packed.insert(packed.end(), data, data + size);
        }
        pic.chunks.push_back(std::move(type));
        at += 12 + size;
    }
    // A file without IHDR ends up here with width 0. The upper limit bounds the buffers allocated
    // below.
    if (pic.width <= 0 || pic.height <= 0 || pic.width > 16384 || pic.height > 16384 ||
        packed.empty()) {
        return refuse(file.string() + ": no picture in the file");
    }
    const int channels = pic.channels;
    const std::size_t stride = static_cast<std::size_t>(pic.width) * channels;
    std::vector<std::uint8_t> raw((stride + 1) * static_cast<std::size_t>(pic.height));
    uLongf rawSize = static_cast<uLongf>(raw.size());
    // rawSize goes in as the room and returns as the length. Data that is too long fails the call,
    // and data that is too short fails the comparison.
    if (uncompress(raw.data(), &rawSize, packed.data(), static_cast<uLong>(packed.size())) !=
            Z_OK ||
        rawSize != raw.size()) {
        return refuse(file.string() + ": damaged pixel data");
    }
    pic.pixels.resize(static_cast<std::size_t>(pic.width) * pic.height);
    // The row above the first counts as all zeros.
    std::vector<std::uint8_t> prev(stride, 0), cur(stride);
    for (int y = 0; y < pic.height; ++y) {
        const std::uint8_t* r = raw.data() + (stride + 1) * static_cast<std::size_t>(y);
        const unsigned filter = r[0];
        pic.filtered = pic.filtered || filter != 0;
        for (std::size_t i = 0; i < stride; ++i) {
            // The neighbours are the same colour byte of the pixel to the left, above, and above
            // left; those off the left edge count as 0.
            int a = i >= static_cast<std::size_t>(channels) ? cur[i - channels] : 0;
            int b = prev[i];
            int c = i >= static_cast<std::size_t>(channels) ? prev[i - channels] : 0;
            int v = r[1 + i];
            switch (filter) {
                case 0:
                    break;
                case 1:
                    v += a;
                    break;
                case 2:
                    v += b;
                    break;
                case 3:
                    // The sum is an int and does not wrap: 250 and 10 average to 130.
                    v += (a + b) / 2;
                    break;
                case 4: {
                    // Paeth: picks the neighbour nearest to a + b - c, ties going to left, then
                    // above. With a = 10, b = 50, c = 20 the estimate is 40, the distances are 30,
                    // 10 and 20, and 50 is added.
                    int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b),
                        pc = std::abs(p - c);
                    v += (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
                    break;
                }
                default:
                    return refuse(file.string() + ": damaged pixel data");
            }
            // Keeping the low eight bits undoes the encoder's wrap.
            cur[i] = static_cast<std::uint8_t>(v);
        }
        for (int x = 0; x < pic.width; ++x) {
            const std::uint8_t* px = &cur[static_cast<std::size_t>(x) * channels];
            const std::uint32_t alpha = channels == 4 ? px[3] : 255u;
            pic.pixels[static_cast<std::size_t>(y) * pic.width + x] =
                px[0] | static_cast<std::uint32_t>(px[1]) << 8 |
                static_cast<std::uint32_t>(px[2]) << 16 | alpha << 24;
        }
        // The finished row becomes the one above. The old bytes now in cur are each overwritten
        // before they are read.
        std::swap(prev, cur);
    }
    return pic;
}

}  // namespace dd
