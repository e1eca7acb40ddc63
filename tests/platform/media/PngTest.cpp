// The PNG encoder and decoder: pictures read back pixel for pixel in both formats (rows turned for
// the screen's bottom-up order), bad sizes or unwritable places refused without leaving a file
// behind, and damaged files refused by the decoder.
#include "platform/media/Png.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <iterator>

#include "platform/media/PngRead.h"
#include "platform/media/Screen.h"

namespace dd {
namespace {

// Gives each test an empty folder of its own under the system's temp directory. The process id and
// the test's name are both in the path, so parallel runs do not share files, and tests may reuse
// plain names such as "art.png". Inside dd, a bare `testing::` means dd::testing from PngRead.h,
// so gtest's own names need the leading `::`.
class PngTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("deepdash-png-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what a killed run with the same process id may have left; a leftover file would
        // fail the is_empty check in the last test. A missing folder is no error here.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
};

// A 3x2 picture whose every byte differs, so a swapped row or channel shows.
std::vector<std::uint8_t> pattern() {
    // 18 bytes running 1, 11, 21 up to 171. The values stay distinct only while 10 * i + 1 fits a
    // byte, so a picture of more than 26 bytes would wrap.
    std::vector<std::uint8_t> rgb(3 * 2 * 3);
    for (std::size_t i = 0; i < rgb.size(); ++i) {
        rgb[i] = static_cast<std::uint8_t>(10 * i + 1);
    }
    return rgb;
}

TEST_F(PngTest, PicturesReadBackPixelForPixelInEitherRowOrder) {
    const std::vector<std::uint8_t> rgb = pattern();
    // A row is 3 pixels of 3 bytes, so 9 bytes. The expected bottom-up result starts with the
    // second row (91 to 171) and ends with the first (1 to 81).
    std::vector<std::uint8_t> turned(rgb.begin() + 9, rgb.end());
    turned.insert(turned.end(), rgb.begin(), rgb.begin() + 9);

    struct Case {
        RowOrder order;
        std::vector<std::uint8_t> expected;
    };
    for (const Case& c : {Case{RowOrder::TopDown, rgb}, Case{RowOrder::BottomUp, turned}}) {
        auto file = dir_ / "pattern.png";
        std::string error;
        ASSERT_TRUE(writePng(file, {3, 2, 3, rgb, c.order}, PngFormat::FastRgb, &error)) << error;
        std::string why;
        auto pic = testing::readPng(file, &why);
        ASSERT_TRUE(pic.has_value()) << why;
        EXPECT_EQ(pic->width, 3);
        EXPECT_EQ(pic->height, 2);
        EXPECT_EQ(pic->rgb, c.expected);
        EXPECT_EQ(pic->chunks, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
        // The finished picture must stand alone, with no partial file left beside it.
        EXPECT_FALSE(std::filesystem::exists(dir_ / "pattern.png.part"));
    }
}

TEST_F(PngTest, TheArtFormatKeepsAlphaAndGivesRgbPicturesAnOpaqueOne) {
    const std::vector<std::uint8_t> rgb = pattern();
    std::vector<std::uint32_t> words;
    // Packs red into the lowest byte and alpha into the highest. The first word is 0x00150B01:
    // alpha 0 over colour 1, 11, 21, so colour must survive even where nothing shows. Alphas go 0,
    // 60, 120, 180, 240, and the last, 300, loses its high bit in the shift and becomes 44. None
    // is 255, so the opaque case differs in every pixel.
    for (std::size_t i = 0; i < rgb.size(); i += 3) {
        words.push_back(rgb[i] | rgb[i + 1] << 8 | rgb[i + 2] << 16 |
                        static_cast<std::uint32_t>(i * 20) << 24);
    }
    std::vector<std::uint32_t> opaque = words;
    for (std::uint32_t& w : opaque) {
        w |= 0xFF000000u;
    }
    struct Case {
        const char* what;
        PngPixels pixels;
        std::vector<std::uint32_t> expected;
    };
    const Case cases[] = {
        {"RGBA words", rgbaWords(3, 2, words), words},
        {"RGB bytes", {3, 2, 3, rgb, RowOrder::TopDown}, opaque},
    };
    for (const Case& c : cases) {
        auto file = dir_ / "art.png";
        std::string error;
        ASSERT_TRUE(writePng(file, c.pixels, PngFormat::SmallRgba, &error)) << c.what << error;
        // Unqualified, this is the engine's decoder, which accepts four channels and filtered
        // rows; the stricter capture reader is tried on the same file below.
        auto png = readPng(file, &error);
        ASSERT_TRUE(png.has_value()) << c.what << ": " << error;
        EXPECT_EQ(png->channels, 4) << c.what;
        EXPECT_TRUE(png->filtered) << c.what;
        EXPECT_EQ(png->pixels, c.expected) << c.what;
        // A capture's reader takes only unfiltered RGB.
        EXPECT_FALSE(testing::readPng(file, &error)) << c.what;
    }
    std::string error;
    EXPECT_FALSE(writePng(dir_ / "alpha.png", rgbaWords(3, 2, words), PngFormat::FastRgb, &error));
    EXPECT_NE(error.find("alpha would be lost"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(dir_ / "alpha.png"));
}

TEST_F(PngTest, DamagedFilesAreRefusedByTheDecoder) {
    auto file = dir_ / "good.png";
    ASSERT_TRUE(writePng(file, {3, 2, 3, pattern(), RowOrder::TopDown}, PngFormat::FastRgb));
    std::ifstream in(file, std::ios::binary);
    const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    };
    std::string badCrc = good;
    // The file ends with a 12-byte IEND chunk, preceded by IDAT's 4-byte CRC, so 20 from the end
    // is still IDAT data that the CRC covers.
    badCrc[good.size() - 20] ^= 0x01;  // inside the pixel data
    // Cutting 16 bytes removes IEND and IDAT's CRC, leaving a chunk that claims more than the file
    // holds. Eight bytes are just the signature, with no chunk after it.
    const Case cases[] = {
        {"not a PNG", "GIF89a" + good.substr(6), "not a PNG file"},
        {"a flipped bit", badCrc, "bad CRC in IDAT"},
        {"cut short", good.substr(0, good.size() - 16), "runs past the end"},
        {"signature only", good.substr(0, 8), "no picture"},
    };
    for (const Case& c : cases) {
        auto damaged = dir_ / "damaged.png";
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before the decoder opens the file.
        std::ofstream(damaged, std::ios::binary) << c.bytes;
        std::string why;
        EXPECT_FALSE(readPng(damaged, &why)) << c.what;
        EXPECT_NE(why.find(c.message), std::string::npos) << c.what << ": " << why;
    }
}

// ScreenImage holds its bottom row first, so this overload has to turn the rows without being told
// an order.
TEST_F(PngTest, AScreenImageIsWrittenFromItsLowerLeftCorner) {
    ScreenImage image;
    image.width = 3;
    image.height = 2;
    image.rgb = pattern();
    ASSERT_TRUE(writePng(dir_ / "screen.png", image, PngFormat::FastRgb));
    std::string why;
    auto pic = testing::readPng(dir_ / "screen.png", &why);
    ASSERT_TRUE(pic.has_value()) << why;
    // The top row of the file is the last row of the capture.
    EXPECT_EQ(std::vector<std::uint8_t>(pic->rgb.begin(), pic->rgb.begin() + 9),
              std::vector<std::uint8_t>(image.rgb.begin() + 9, image.rgb.end()));
}

TEST_F(PngTest, BadPicturesAndUnwritablePlacesAreRefusedWithoutAFile) {
    const std::vector<std::uint8_t> rgb = pattern();
    struct Case {
        const char* what;
        std::filesystem::path file;
        int width;
        int height;
        std::size_t bytes;
        const char* message;
    };
    // Each case must fail for its own reason. The 40000-wide one also has far too few bytes, so
    // the size limits have to be checked before the buffer length. A 3x2 RGB picture needs 18
    // bytes and the short buffer offers 17.
    const Case cases[] = {
        {"no width", dir_ / "a.png", 0, 2, rgb.size(), "1 to 32768 pixels"},
        {"negative height", dir_ / "b.png", 3, -2, rgb.size(), "1 to 32768 pixels"},
        {"too wide", dir_ / "c.png", 40000, 1, rgb.size(), "1 to 32768 pixels"},
        {"short buffer", dir_ / "d.png", 3, 2, rgb.size() - 1, "18 are needed"},
        {"missing folder", dir_ / "none" / "e.png", 3, 2, rgb.size(), "cannot write"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(writePng(
            c.file, {c.width, c.height, 3, std::span<const std::uint8_t>(rgb.data(), c.bytes)},
            PngFormat::FastRgb, &error))
            << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
        EXPECT_FALSE(std::filesystem::exists(c.file)) << c.what;
    }
    // Catches what the per-file checks cannot: a stray partial file, or the missing folder having
    // been created.
    EXPECT_TRUE(std::filesystem::is_empty(dir_));
}

}  // namespace
}  // namespace dd
