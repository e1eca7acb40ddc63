// cmake --install: the binary, the scenes, a desktop entry and the icon land under the prefix,
// and the installed game finds its scenes there, not in the source tree.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/media/Png.h"
#include "sdl/AppProcess.h"

namespace dd {
namespace {

namespace fs = std::filesystem;

TEST(Install, TheInstalledGameFindsItsScenes) {
    fs::path prefix =
        fs::temp_directory_path() / ("deepdash-install-" + std::to_string(::getpid()));
    fs::remove_all(prefix);
    std::string cmd = "cmake --install " + test::quoted(DEEPDASH_BINARY_DIR) + " --prefix " +
                      test::quoted(prefix.string()) + " >/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);

    fs::path bin = prefix / "bin/deepdash";
    ASSERT_TRUE(fs::exists(bin));
    std::string desktop = test::slurp(prefix / "share/applications/deepdash.desktop");
    EXPECT_NE(desktop.find("Exec=deepdash"), std::string::npos);
    EXPECT_NE(desktop.find("Icon=deepdash"), std::string::npos);
    auto icon = readPng(prefix / "share/icons/hicolor/256x256/apps/deepdash.png");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->width, 256);
    EXPECT_EQ(icon->height, 256);

    fs::path scenes = prefix / "share/deepdash/scenes";
    fs::path source = fs::path(DEEPDASH_SOURCE_DIR) / "scenes";
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(source, ec)) {
        if (e.path().extension() == ".json") {
            EXPECT_TRUE(fs::exists(scenes / e.path().filename())) << e.path();
        }
    }
    // A scene only the installed folder has: found by name from the installed binary, run from
    // another folder.
    fs::create_directories(scenes);
    fs::copy_file(fs::path(DEEPDASH_SOURCE_DIR) / "tests/fixtures/RunLayers.json",
                  scenes / "InstallProbe.json", fs::copy_options::overwrite_existing);
    test::Process run = test::runDeepdash({"--headless", "--scene", "InstallProbe", "--seconds",
                                           "1", "--data-dir", (prefix / "data").string()},
                                          {"DEEPDASH_SCENES="}, bin.string());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("ran 60 frames"), std::string::npos) << run.out;
    test::Process check = test::runDeepdash({"--check-scenes"}, {"DEEPDASH_SCENES="}, bin.string());
    EXPECT_NE(check.out.find("InstallProbe.json: ok"), std::string::npos) << check.out << check.err;
    fs::remove_all(prefix);
}

}  // namespace
}  // namespace dd
