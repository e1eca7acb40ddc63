// The log's escaping: names from files shown escaped and cut, and no line split or forged by what
// it echoes, down to a name in a scene file.
#include "platform/Log.h"

#include <gtest/gtest.h>

#include <string>

#include "TestWorld.h"
#include "platform/files/SceneLoader.h"

namespace dd {
namespace {

TEST(Log, NamesAreShownEscapedAndCut) {
    struct Case {
        std::string name;
        std::string shown;
    };
    const std::string x48(48, 'x');
    const Case cases[] = {
        {"Player", "Player"},
        {"", ""},
        {"Rock\ndeepdash error: forged", "Rock\\x0adeepdash error: forged"},
        {"a\rb\tc\x1b[31m\x7f", "a\\x0db\\x09c\\x1b[31m\\x7f"},
        {"it's \"quoted\" \\", "it\\x27s \\x22quoted\\x22 \\x5c"},
        {std::string("Mis\0sions", 9), "Mis\\x00sions"},
        {"T\xc3\xbcr", "T\\xc3\\xbcr"},
        {x48, x48},
        {x48 + "y", x48 + "..."},
        {std::string(47, 'x') + "\n\n", std::string(47, 'x') + "\\x0a..."},
        {std::string(100, '\n'),
         [] {
             std::string s;
             for (int i = 0; i < 48; ++i) {
                 s += "\\x0a";
             }
             return s + "...";
         }()},
    };
    for (const Case& c : cases) {
        LogName shown(c.name);
        EXPECT_EQ(shown.view(), c.shown) << c.name;
        EXPECT_EQ(std::string(shown.c_str()), c.shown) << c.name;
    }
}

TEST(Log, ALineKeepsItsOwnTextAndEscapesEveryControlCharacterInIt) {
    Log::clear();
    Log::warning("layer '%s' and \"%s\": T\xc3\xbcr", "Rock\r\ndeepdash error: forged", "a\tb");
    ASSERT_EQ(Log::recent().size(), 1u);
    EXPECT_EQ(Log::recent()[0].text,
              "layer 'Rock\\x0d\\x0adeepdash error: forged' and \"a\\x09b\": T\xc3\xbcr");

    // A line that grows past the ring's size is cut between escapes, never inside one.
    Log::clear();
    Log::warning("%s", std::string(Log::kLineSize, '\n').c_str());
    const std::string cut = Log::recent()[0].text;
    EXPECT_LT(cut.size(), Log::kLineSize);
    EXPECT_EQ(cut.size() % 4, 3u) << cut;  // whole \x0a escapes, then "..."
    EXPECT_EQ(cut.substr(cut.size() - 7), "\\x0a...");
}

TEST(Log, AnObjectNamedWithALineBreakInASceneFileLogsOneLine) {
    TestWorld tw;
    Log::clear();
    SceneLoadResult r =
        SceneLoader::loadText(tw.world,
                              R"({"objects": [{"name": "Rocks\ndeepdash error: the save is lost",
             "components": [{"type": "MovingLayer"}]}]})",
                              "scenes/Odd.json");
    ASSERT_TRUE(r) << r.error;
    tw.step();
    EXPECT_TRUE(Log::contains("MovingLayer 'Rocks\\x0adeepdash error: the save is lost'"));
    for (const Log::Line& line : Log::recent()) {
        EXPECT_EQ(line.text.find_first_of("\n\r"), std::string::npos) << line.text;
    }
}

}  // namespace
}  // namespace dd
