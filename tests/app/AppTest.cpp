// The command line of deepdash: help, version, bad flags and a short headless run.
// runApp is called in-process with its own streams, the way main() calls it.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/App.h"
#include "platform/PreferenceStore.h"

namespace dd {
namespace {

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

Outcome run(std::vector<std::string> args) {
    args.insert(args.begin(), "deepdash");
    std::ostringstream out;
    std::ostringstream err;
    int status = runApp(args, out, err);
    return {status, out.str(), err.str()};
}

TEST(App, HelpAndVersionExitZero) {
    Outcome help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--headless"), std::string::npos);
    EXPECT_NE(help.out.find("--data-dir"), std::string::npos);

    Outcome version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("deepdash ", 0), 0u);
}

TEST(App, BadCommandLinesExitTwoWithAMessage) {
    struct Case {
        std::vector<std::string> args;
        std::string mentions;
    };
    const Case cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"--seconds", "soon"}, "--seconds"},
        {{"--seconds", "-3"}, "--seconds"},
        {{"--runs", "0"}, "--runs"},
        {{"--seed"}, "--seed"},
    };
    for (const Case& c : cases) {
        Outcome o = run(c.args);
        EXPECT_EQ(o.status, 2) << c.args[0];
        EXPECT_NE(o.err.find(c.mentions), std::string::npos) << o.err;
        EXPECT_TRUE(o.out.empty()) << o.out;
    }
}

TEST(App, HeadlessRunStopsAfterItsSecondsAndKeepsTheSaveFolder) {
    auto dir = std::filesystem::temp_directory_path() / "deepdash-apptest";
    std::filesystem::remove_all(dir);
    Outcome o = run({"--headless", "--seconds", "0.5", "--data-dir", dir.string()});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.out.find("ran 30 frames"), std::string::npos) << o.out;
    EXPECT_TRUE(std::filesystem::exists(dir / "save.db"));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace dd
