// The PNG writer: pictures read back pixel for pixel (rows turned for the screen's bottom-up
// order), and bad sizes or unwritable places refused without leaving a file behind.
#include "platform/media/PngWriter.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/media/PngRead.h"
#include "platform/media/Screen.h"

namespace dd {
namespace {

// Checks the PNG writer by round trip: a small known picture is written to disk, decoded by a
// separate reader and compared byte by byte. Each test gets an empty folder of its own from the
// fixture, so a test can also look for stray files there. The refusal test feeds bad input and
// expects false, a telling message and a folder still empty.
class PngWriterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Process id and test name together keep tests running in parallel out of each other's
        // folder.
        dir_ = std::filesystem::temp_directory_path() /
               ("deepdash-png-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier process with the same id would spoil the emptiness check.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
};

// A 3x2 picture whose every byte differs, so a swapped row or channel shows.
std::vector<std::uint8_t> pattern() {
    std::vector<std::uint8_t> rgb(3 * 2 * 3);
    for (std::size_t i = 0; i < rgb.size(); ++i) {
        // Runs from 1 to 171 over the 18 bytes, so the cast never wraps and no value repeats.
        rgb[i] = static_cast<std::uint8_t>(10 * i + 1);
    }
    return rgb;
}

TEST_F(PngWriterTest, PicturesReadBackPixelForPixelInEitherRowOrder) {
    const std::vector<std::uint8_t> rgb = pattern();
    // One row is 3 pixels of 3 bytes, so byte 9 starts the second row; it goes first here.
    std::vector<std::uint8_t> turned(rgb.begin() + 9, rgb.end());
    turned.insert(turned.end(), rgb.begin(), rgb.begin() + 9);

    struct Case {
        RowOrder order;
        std::vector<std::uint8_t> expected;
    };
    // Both cases use the same file name, so the second write must also replace an existing file.
    for (const Case& c : {Case{RowOrder::TopDown, rgb}, Case{RowOrder::BottomUp, turned}}) {
        auto file = dir_ / "pattern.png";
        std::string error;
        ASSERT_TRUE(writePng(file, 3, 2, rgb, c.order, &error)) << error;
        std::string why;
        auto pic = testing::readPng(file, &why);
        ASSERT_TRUE(pic.has_value()) << why;
        EXPECT_EQ(pic->width, 3);
        EXPECT_EQ(pic->height, 2);
        EXPECT_EQ(pic->rgb, c.expected);
        EXPECT_EQ(pic->chunks, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
        EXPECT_FALSE(std::filesystem::exists(dir_ / "pattern.png.part"));
    }
}

TEST_F(PngWriterTest, AScreenImageIsWrittenFromItsLowerLeftCorner) {
    ScreenImage image;
    image.width = 3;
    image.height = 2;
    image.rgb = pattern();
    ASSERT_TRUE(writePng(dir_ / "screen.png", image));
    std::string why;
    auto pic = testing::readPng(dir_ / "screen.png", &why);
    ASSERT_TRUE(pic.has_value()) << why;
    // The top row of the file is the last row of the capture.
    EXPECT_EQ(std::vector<std::uint8_t>(pic->rgb.begin(), pic->rgb.begin() + 9),
              std::vector<std::uint8_t>(image.rgb.begin() + 9, image.rgb.end()));
}

TEST_F(PngWriterTest, BadPicturesAndUnwritablePlacesAreRefusedWithoutAFile) {
    const std::vector<std::uint8_t> rgb = pattern();
    struct Case {
        const char* what;
        std::filesystem::path file;
        int width;
        int height;
        std::size_t bytes;
        const char* message;
    };
    // Where several things are wrong, the message fixes which check comes first: 40000 x 1 would
    // need 120000 bytes, yet the size limit must be reported, not the short buffer.
    const Case cases[] = {
        {"no width", dir_ / "a.png", 0, 2, rgb.size(), "1 to 32768 pixels"},
        {"negative height", dir_ / "b.png", 3, -2, rgb.size(), "1 to 32768 pixels"},
        {"too wide", dir_ / "c.png", 40000, 1, rgb.size(), "1 to 32768 pixels"},
        {"short buffer", dir_ / "d.png", 3, 2, rgb.size() - 1, "18 are needed"},
        {"missing folder", dir_ / "none" / "e.png", 3, 2, rgb.size(), "cannot write"},
    };
    for (const Case& c : cases) {
        std::string error;
        // The span does not check its length, so a case's byte count must stay within the 18 that
        // exist.
        EXPECT_FALSE(writePng(c.file, c.width, c.height,
                              std::span<const std::uint8_t>(rgb.data(), c.bytes), RowOrder::TopDown,
                              &error))
            << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
        EXPECT_FALSE(std::filesystem::exists(c.file)) << c.what;
    }
    // Catches leftovers under other names too, such as a partial file or a created "none" folder.
    EXPECT_TRUE(std::filesystem::is_empty(dir_));
}

}  // namespace
}  // namespace dd
