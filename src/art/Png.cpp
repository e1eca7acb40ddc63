// The PNG encoder and a decoder for the files it writes (and other plain 8-bit RGB/RGBA ones).
#include "art/Png.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace dd::art {

namespace {

// Turns a picture into PNG bytes and back. Writing filters the rows, compresses them as one zlib
// stream, wraps that in chunks and renames the finished file into place. Reading gathers the
// header and the compressed data from the chunks, inflates them and undoes the filters row by row,
// each row needing the one above it. Both directions report trouble through the same optional
// error string.
void putU32(std::vector<unsigned char>& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) {
        out.push_back(static_cast<unsigned char>(v >> s));
    }
}

// Each byte is widened before its shift, since p[0] << 24 as an int could reach the sign bit.
std::uint32_t getU32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

// The length counts the data alone, while the CRC covers the type and the data, hence size + 4.
// The start is kept as an index because the inserts may move the buffer.
void chunk(std::vector<unsigned char>& out, const char* type, const unsigned char* data,
           std::size_t size) {
    putU32(out, static_cast<std::uint32_t>(size));
    std::size_t at = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + size);
    uLong crc = crc32(0L, out.data() + at, static_cast<uInt>(size + 4));
    putU32(out, static_cast<std::uint32_t>(crc));
}

// Returns false so that writePng can report and leave in one statement; readPng ignores the result
// and returns nullopt itself.
bool fail(std::string* error, std::string why) {
    if (error != nullptr) {
        *error = std::move(why);
    }
    return false;
}

}  // namespace

// Failures up to the compression step leave the disk untouched, as the temporary file is opened
// only after them.
bool writePng(const std::filesystem::path& file, const Picture& pic, std::string* error) {
    if (pic.width <= 0 || pic.height <= 0 ||
        pic.pixels.size() != static_cast<std::size_t>(pic.width) * pic.height) {
        return fail(error, "the picture has no pixels");
    }
    // Four bytes a pixel plus the filter byte in front: a width of 100 gives rows of 401 bytes.
    std::size_t row = static_cast<std::size_t>(pic.width) * 4 + 1;
    std::vector<unsigned char> raw(row * static_cast<std::size_t>(pic.height));
    for (int y = 0; y < pic.height; ++y) {
        unsigned char* r = raw.data() + row * static_cast<std::size_t>(y);
        r[0] = 1;  // Sub filter: neighbouring pixels of flat art compress well
        const auto* src = reinterpret_cast<const unsigned char*>(
            pic.pixels.data() + static_cast<std::size_t>(y) * pic.width);
        for (std::size_t i = 0; i < static_cast<std::size_t>(pic.width) * 4; ++i) {
            // The first pixel has no left neighbour and counts it as 0. The difference wraps
            // modulo 256: 10 after 250 is stored as 16, and reading adds 250 + 16 = 266, which is
            // 10 again.
            unsigned char left = i >= 4 ? src[i - 4] : 0;
            r[1 + i] = static_cast<unsigned char>(src[i] - left);
        }
    }
    // Goes into compress2 as the capacity and comes out as the real length, so the IDAT chunk
    // takes packedSize and not packed.size().
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<unsigned char> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) !=
        Z_OK) {
        return fail(error, "compression failed");
    }
    std::vector<unsigned char> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<unsigned char> header;
    putU32(header, static_cast<std::uint32_t>(pic.width));
    putU32(header, static_cast<std::uint32_t>(pic.height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, deflate, no interlace
    chunk(out, "IHDR", header.data(), header.size());
    chunk(out, "IDAT", packed.data(), packedSize);
    chunk(out, "IEND", nullptr, 0);

    // Written aside and renamed, so a failed write never leaves half a file under the name.
    std::filesystem::path tmp = file;
    tmp += ".part";
    {
        // The enclosing block closes the stream before the rename.
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(out.data()),
                static_cast<std::streamsize>(out.size()));
        if (!f) {
            std::error_code ec;
            std::filesystem::remove(tmp, ec);
            return fail(error, "cannot write " + file.string());
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, file, ec);
    if (ec) {
        std::filesystem::remove(tmp, ec);
        return fail(error, "cannot write " + file.string());
    }
    return true;
}

std::optional<Picture> readPng(const std::filesystem::path& file, std::string* error) {
    std::ifstream f(file, std::ios::binary);
    if (!f) {
        fail(error, "cannot open " + file.string());
        return std::nullopt;
    }
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<unsigned char> in((std::istreambuf_iterator<char>(f)),
                                  std::istreambuf_iterator<char>());
    static const unsigned char kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (in.size() < 8 || std::memcmp(in.data(), kSig, 8) != 0) {
        fail(error, file.string() + " is not a PNG file");
        return std::nullopt;
    }
    int width = 0, height = 0, channels = 0;
    std::vector<unsigned char> packed;
    // Twelve bytes is the smallest chunk: length, type and CRC with no data. A chunk running past
    // the end stops the walk, and the checks below judge what was gathered.
    for (std::size_t at = 8; at + 12 <= in.size();) {
        std::uint32_t size = getU32(&in[at]);
        if (at + 12 + size > in.size()) {
            break;
        }
        const char* type = reinterpret_cast<const char*>(&in[at + 4]);
        const unsigned char* data = &in[at + 8];
        if (std::memcmp(type, "IHDR", 4) == 0 && size >= 13) {
            width = static_cast<int>(getU32(data));
            height = static_cast<int>(getU32(data + 4));
            // Bit depth, colour type (6 is RGBA, 2 is RGB) and interlacing; the size test above
            // makes data[12] readable.
            if (data[8] != 8 || (data[9] != 6 && data[9] != 2) || data[12] != 0) {
                fail(error, file.string() + ": only 8-bit RGB or RGBA PNG files are read");
                return std::nullopt;
            }
            channels = data[9] == 6 ? 4 : 3;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            // A picture may be split over several IDAT chunks that form one zlib stream, so they
            // are joined in file order before inflating.
            packed.insert(packed.end(), data, data + size);
        }
        at += 12 + size;
    }
    // Sizes of 2^31 or more turn negative in the cast and are refused here, as is a file without a
    // header, so channels is 3 or 4 from here on. The upper limit bounds the buffers below.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384 || packed.empty()) {
        fail(error, file.string() + ": no picture in the file");
        return std::nullopt;
    }
    std::size_t stride = static_cast<std::size_t>(width) * channels;
    std::vector<unsigned char> raw((stride + 1) * static_cast<std::size_t>(height));
    uLongf rawSize = static_cast<uLongf>(raw.size());
    // A stream that inflates to fewer bytes than the header implies is refused too, so every row
    // read below is filled.
    if (uncompress(raw.data(), &rawSize, packed.data(), static_cast<uLong>(packed.size())) !=
            Z_OK ||
        rawSize != raw.size()) {
        fail(error, file.string() + ": damaged pixel data");
        return std::nullopt;
    }
    Picture pic;
    pic.width = width;
    pic.height = height;
    pic.pixels.resize(static_cast<std::size_t>(width) * height);
    // The row above the first one counts as zeros.
    std::vector<unsigned char> prev(stride, 0), cur(stride);
    for (int y = 0; y < height; ++y) {
        const unsigned char* r = raw.data() + (stride + 1) * static_cast<std::size_t>(y);
        unsigned filter = r[0];
        for (std::size_t i = 0; i < stride; ++i) {
            // The same channel of the pixel to the left, already restored in this row; b is the
            // one above and c the one above left.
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
                    v += (a + b) / 2;
                    break;
                case 4: {
                    // Picks the neighbour nearest to a + b - c, ties going to a, then b. With a =
                    // 50, b = 60, c = 40, p is 70 and the distances are 20, 10 and 30, so b is
                    // added.
                    int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b),
                        pc = std::abs(p - c);
                    v += (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
                    break;
                }
                default:
                    fail(error, file.string() + ": damaged pixel data");
                    return std::nullopt;
            }
            cur[i] = static_cast<unsigned char>(v);
        }
        for (int x = 0; x < width; ++x) {
            const unsigned char* px = &cur[static_cast<std::size_t>(x) * channels];
            std::uint32_t alpha = channels == 4 ? px[3] : 255u;
            // Red sits in the lowest byte: an opaque 0x11, 0x22, 0x33 becomes 0xFF332211.
            pic.pixels[static_cast<std::size_t>(y) * width + x] =
                px[0] | static_cast<std::uint32_t>(px[1]) << 8 |
                static_cast<std::uint32_t>(px[2]) << 16 | alpha << 24;
        }
        // The finished row becomes the one above; the old buffer is overwritten in full by the
        // next row.
        std::swap(prev, cur);
    }
    return pic;
}

}  // namespace dd::art
