// Golden frames: the fixture scenes drawn by the game at a fixed seed and time, compared with
// the reference pictures in tests/sdl/golden within a small tolerance. A frame that differs is
// kept in the temporary folder to look at; scripts/renew-goldens renews them on purpose.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/media/Png.h"
#include "sdl/AppProcess.h"

namespace dd {
namespace {

struct Frame {
    std::string name, scene;
    std::string seconds, seed;
    std::string size = "1280x720";  // the window's, in pixels
};

std::vector<Frame> frames() {
    std::ifstream f(std::filesystem::path(DEEPDASH_SOURCE_DIR) / "tests/sdl/golden/frames.txt");
    std::vector<Frame> out;
    std::string line;
    while (std::getline(f, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream in(line);
        Frame fr;
        if (in >> fr.name >> fr.scene >> fr.seconds >> fr.seed) {
            in >> fr.size;
            out.push_back(fr);
        }
    }
    return out;
}

TEST(GoldenFrames, MatchTheReferencePictures) {
    auto cases = frames();
    ASSERT_GE(cases.size(), 3u);
    const std::filesystem::path src = DEEPDASH_SOURCE_DIR;
    // A folder of this process's own: other test runs on the machine use the same names.
    auto tmp =
        std::filesystem::temp_directory_path() / ("deepdash-golden-" + std::to_string(::getpid()));
    std::filesystem::create_directories(tmp);
    for (const Frame& fr : cases) {
        SCOPED_TRACE(fr.name);
        auto actualFile = tmp / (fr.name + ".png");
        auto data = tmp / ("data-" + fr.name);
        test::Process p = test::runDeepdash(
            {"--scene", (src / fr.scene).string(), "--seconds", fr.seconds, "--seed", fr.seed,
             "--size", fr.size, "--data-dir", data.string(), "--screenshot", actualFile.string()});
        std::filesystem::remove_all(data);
        ASSERT_EQ(p.status, 0) << p.err;
        std::string why;
        auto actual = readPng(actualFile, &why);
        ASSERT_TRUE(actual) << why;
        auto golden = readPng(src / "tests/sdl/golden" / (fr.name + ".png"), &why);
        ASSERT_TRUE(golden) << why;
        ASSERT_EQ(actual->width, golden->width);
        ASSERT_EQ(actual->height, golden->height);
        // Small differences (a font hinting or rounding change) pass; a moved, missing or
        // recoloured thing does not.
        double total = 0.0;
        std::size_t far = 0;
        for (std::size_t i = 0; i < actual->pixels.size(); ++i) {
            int worst = 0;
            for (int c = 0; c < 3; ++c) {
                int a = static_cast<int>((actual->pixels[i] >> (8 * c)) & 0xFF);
                int g = static_cast<int>((golden->pixels[i] >> (8 * c)) & 0xFF);
                total += std::abs(a - g);
                worst = std::max(worst, std::abs(a - g));
            }
            far += worst > 48 ? 1 : 0;
        }
        double mean = total / (3.0 * static_cast<double>(actual->pixels.size()));
        double farShare = static_cast<double>(far) / static_cast<double>(actual->pixels.size());
        EXPECT_LT(mean, 1.5) << "see " << actualFile;
        EXPECT_LT(farShare, 0.003) << "see " << actualFile;
        if (mean < 1.5 && farShare < 0.003) {
            std::filesystem::remove(actualFile);
        }
    }
}

TEST(GoldenFrames, TheSameSeedDrawsTheSameFrame) {
    const std::filesystem::path src = DEEPDASH_SOURCE_DIR;
    auto tmp = std::filesystem::temp_directory_path() /
               ("deepdash-golden-repeat-" + std::to_string(::getpid()));
    std::filesystem::create_directories(tmp);
    std::vector<PngImage> shots;
    for (int i = 0; i < 2; ++i) {
        auto file = tmp / ("shot" + std::to_string(i) + ".png");
        test::Process p = test::runDeepdash(
            {"--scene", (src / "tests/fixtures/RunLayers.json").string(), "--seconds", "4",
             "--seed", "3", "--data-dir", (tmp / "data").string(), "--screenshot", file.string()});
        ASSERT_EQ(p.status, 0) << p.err;
        auto pic = readPng(file);
        ASSERT_TRUE(pic);
        shots.push_back(*pic);
    }
    EXPECT_EQ(shots[0].pixels, shots[1].pixels);
    std::filesystem::remove_all(tmp);
}

}  // namespace
}  // namespace dd
