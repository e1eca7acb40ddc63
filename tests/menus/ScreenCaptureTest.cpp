// The menu's share button: the frame is captured at its end and written as a PNG of the screen's
// size under the data folder, its path logged; captures of the same second get their own names.
#include "menus/ScreenCapture.h"

#include <gtest/gtest.h>

#include <fstream>

#include "menus/FadeInOut.h"
#include "menus/MenuScenes.h"
#include "platform/Log.h"
#include "platform/media/PngRead.h"
#include "scenes/GameScenes.h"

namespace dd {
namespace {

using menutest::MenuScenes;

class Capture : public MenuScenes {};

TEST_F(Capture, ShareWritesTheFrameAsAPngUnderTheDataFolder) {
    open("Menu");
    Log::clear();
    world.screen.width = 320;
    world.screen.height = 180;
    tap("shareButton");
    const std::filesystem::path file = find<FadeInOut>().lastCapture();
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(file.parent_path(), dataDir() / "screenshots");
    EXPECT_EQ(file.filename().string().rfind("deepdash-", 0), 0u) << file;
    EXPECT_EQ(file.extension(), ".png");
    EXPECT_TRUE(Log::contains("screen capture saved to " + file.string()));

    std::string why;
    auto pic = testing::readPng(file, &why);
    ASSERT_TRUE(pic.has_value()) << why;
    EXPECT_EQ(pic->width, 320);
    EXPECT_EQ(pic->height, 180);
    // Headless, the frame is the backend's canvas image.
    ScreenImage canvas = backend.capture(world);
    EXPECT_EQ(pic->rgb, canvas.rgb);
    // Nothing is kept running once the picture is written.
    EXPECT_EQ(find<FadeInOut>().runningSequences(), 0u);
}

TEST_F(Capture, CapturesOfOneSecondGetTheirOwnNamesAndAMissingFolderIsReported) {
    const std::time_t when = 1798000000;  // 2026-12-23 04:26:40 UTC
    auto first = captureFileName(dataDir(), when);
    EXPECT_EQ(first, dataDir() / "screenshots" / "deepdash-20261223T042640Z.png");
    std::filesystem::create_directories(first.parent_path());
    std::ofstream(first) << "taken";
    EXPECT_EQ(captureFileName(dataDir(), when).filename(), "deepdash-20261223T042640Z-2.png");

    // A data folder that cannot hold the screenshots folder: logged, nothing written.
    open("Menu");
    std::filesystem::remove_all(dataDir() / "screenshots");
    std::ofstream(dataDir() / "screenshots") << "a file in the way";
    Log::clear();
    tap("shareButton");
    EXPECT_TRUE(find<FadeInOut>().lastCapture().empty());
    EXPECT_TRUE(Log::contains("screen capture not saved"));
}

using scenetest::GameScenes;

TEST_F(GameScenes, TheRealMenuSaysWhereTheShareButtonSavedTheScreenForAFewSeconds) {
    open("Menu");
    tap("ShareButton");
    step();
    const std::filesystem::path file = find<FadeInOut>().lastCapture();
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(text("CaptureNotice"), "Saved to screenshots/" + file.filename().string());
    stepSeconds(3.2f);
    EXPECT_EQ(text("CaptureNotice"), "");
    EXPECT_EQ(find<FadeInOut>().runningSequences(), 0u);
}

}  // namespace
}  // namespace dd
