// Tests of hostile scene files: each would crash, hang, abort or flood the game if the loader
// trusted it. Each gives one clear problem with the file and the place, the world untouched, and
// a folder check goes on to the next file.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "platform/files/SceneChecker.h"
#include "platform/files/SceneLoader.h"

namespace dd {
namespace {

// Joins n copies with the separator between them and none at the end, so the result can stand
// inside a JSON array: repeated("[0, 0]", 2) gives "[0, 0],[0, 0]", and n = 0 gives an empty text.
std::string repeated(const std::string& item, int n, const std::string& separator = ",") {
    std::string out;
    for (int i = 0; i < n; ++i) {
        out += (i > 0 ? separator : "") + item;
    }
    return out;
}

// Pastes the list in as raw text without looking at it, so a case can also pass bare brackets or
// megabytes of blanks. objects("{}") is the smallest scene with one object.
std::string objects(const std::string& list) {
    return R"({"objects": [)" + list + "]}";
}

// An outline of `corners` points around a circle (or, with `inner` below 1, a star).
std::string outline(int corners, double inner = 1.0) {
    std::string out;
    for (int i = 0; i < corners; ++i) {
        // Corners are spread evenly from angle 0, so the first one is always at (1, 0).
        double a = 6.283185307179586 * i / corners;
        // Odd corners take the inner radius: outline(10, 0.4) alternates between 1.0 and 0.4 and
        // gives a star with five tips, which is not convex. With inner left at 1 every corner lies
        // on the circle.
        double r = i % 2 == 1 ? inner : 1.0;
        // The std::string around "[" is needed: the separator before it is a plain character
        // pointer, and two of those cannot be added.
        out += (i > 0 ? "," : "") + std::string("[") + std::to_string(r * std::cos(a)) + ", " +
               std::to_string(r * std::sin(a)) + "]";
    }
    return "[" + out + "]";
}

// One row of the table: the files to write and the single problem they must give.
struct HostileCase {
    const char* what;
    // Is handed a function that writes a file by name and text, so a case may spread over several
    // files. One of them has to be "scene.json", which is where the load starts.
    std::function<void(const std::function<void(std::string, std::string)>& write)> files;
    const char* file;  // where the problem stands ("scene.json" is the one loaded)
    // Only the beginning of the reported pointer is compared. "/objects/" accepts whichever object
    // the loader names, and an empty text accepts any place.
    const char* pointer;
    const char* fragment;
};

// Each row is meant to break one rule and otherwise be a scene the loader accepts, because the
// test demands exactly one problem. A new row that trips two checks would fail there.
std::vector<HostileCase> hostileCases() {
    auto scene = [](std::string text) {
        // The text is captured by copy, as the returned function is called long after this one has
        // returned.
        return [text](const std::function<void(std::string, std::string)>& write) {
            write("scene.json", text);
        };
    };
    // One object with a body and a single collider made of the given fields, so its problems stand
    // under /objects/0/colliders/0.
    auto withCollider = [](const std::string& fields) {
        return objects(R"({"body": {}, "colliders": [)" + fields + "]}");
    };
    // Where a cap is passed, the place is the first item beyond it, counted from 0: with 10000
    // objects allowed it is /objects/10000. Pieces add up over the whole scene: 8 bodies of 255
    // circles make 2040, so the 2049th is circle 8 of body 8, hence /objects/8/colliders/8. For
    // texts, 20 of 200 characters make 4000 and the next one passes 4096, hence /objects/20.
    // Changing a cap means working out these places again.
    return {
        {"more objects than the cap", scene(objects(repeated(R"({"tag": "t"})", 10001))),
         "scene.json", "/objects/10000", "more than 10000 objects"},
        {"deeply nested arrays",
         scene(objects(std::string(100000, '[') + std::string(100000, ']'))), "scene.json",
         "/objects/0/0/0", "nested more than 512 levels"},
        {"a long chain of base files",
         [](const std::function<void(std::string, std::string)>& write) {
             // scene.json is the first file of the chain, b0 the second and b14 the sixteenth, so
             // it is b14's own "base" that asks for one too many and is named as the place.
             write("scene.json", R"({"base": "b0.json", "objects": []})");
             for (int i = 0; i < 30; ++i) {
                 write("b" + std::to_string(i) + ".json",
                       R"({"base": "b)" + std::to_string(i + 1) + R"(.json", "objects": []})");
             }
             // The last file has no base. The chain is complete and ends, so the depth limit is
             // what stops it, not a file that is not there or a circle.
             write("b30.json", R"({"objects": []})");
         },
         "b14.json", "/base", "base files nested more than 16 deep"},
        {"thousands of components on one object",
         scene(objects(R"({"components": [)" + repeated(R"({"type": "SpriteRenderer"})", 3000) +
                       "]}")),
         "scene.json", "/objects/0/components/256", "more than 256 components"},
        {"hundreds of bodies", scene(objects(repeated(R"({"body": {}})", 300))), "scene.json",
         "/objects/128/body", "more than 128 bodies"},
        {"a number too large for any kind", scene("{\"objects\": [\n  {\"layer\": 1e400}]}"),
         "scene.json", "/objects/0/layer", "line 2, column 17: the number 1e400 is too large"},
        {"a file larger than any scene", scene(objects(std::string(17 << 20, ' '))), "scene.json",
         "", "larger than 16 MB"},
        // Physics values Box2D refuses, or that weigh nothing or infinitely much.
        {"negative drag", scene(objects(R"({"body": {"linearDrag": -1}})")), "scene.json",
         "/objects/0/body/linearDrag", "a number from 0 to"},
        {"no mass", scene(objects(R"({"body": {"mass": 0}})")), "scene.json",
         "/objects/0/body/mass", "a number from 0.0001 to"},
        {"a box of astronomical size", scene(withCollider(R"({"size": [1e30, 1e30]})")),
         "scene.json", "/objects/0/colliders/0/size", "from 0 to 10000"},
        {"a circle of astronomical radius",
         scene(withCollider(R"({"shape": "Circle", "radius": 1e20})")), "scene.json",
         "/objects/0/colliders/0/radius", "from 0 to 10000"},
        {"an offset far from its object", scene(withCollider(R"({"offset": [1e9, 0]})")),
         "scene.json", "/objects/0/colliders/0/offset", "from -10000 to 10000"},
        {"a polygon point far from its object",
         scene(withCollider(R"({"shape": "Polygon", "points": [[0, 0], [1e12, 0], [0, 1]]})")),
         "scene.json", "/objects/0/colliders/0/points/1", "from -10000 to 10000"},
        // Piles the simulation would crawl through (seconds to minutes a frame, gigabytes), or
        // whose pairs overflow a count inside Box2D.
        {"40 overlapping 64-point circles on bodies",
         scene(objects(repeated(
             R"({"body": {}, "colliders": [{"shape": "Polygon", "points": )" + outline(64) + "}]}",
             40))),
         "scene.json", "/objects/", "overlap in more than 8192 pairs of pieces"},
        {"128 overlapping stars on bodies",
         scene(objects(repeated(R"({"body": {}, "colliders": [{"shape": "Polygon", "points": )" +
                                    outline(10, 0.4) + "}]}",
                                128))),
         "scene.json", "/objects/", "overlap in more than 8192 pairs of pieces"},
        {"128 trigger bodies of 255 circles each",
         scene(objects(repeated(
             R"({"body": {}, "colliders": [)" +
                 repeated(R"({"shape": "Circle", "radius": 1, "isTrigger": true})", 255) + "]}",
             128))),
         "scene.json", "/objects/8/colliders/8", "more than 2048 pieces"},
        {"9000 static circles and one body",
         scene(objects(R"({"body": {}, "colliders": [{"shape": "Circle"}]},)" +
                       repeated(R"({"colliders": [{"shape": "Circle"}]})", 9000))),
         "scene.json", "/objects/2048/colliders/0", "more than 2048 pieces"},
        {"circles on the children of a body",
         scene(objects(R"({"body": {}, "children": [)" +
                       repeated(R"({"colliders": [{"shape": "Circle"}]})", 2049) + "]}")),
         "scene.json", "/objects/0/children/2048/colliders/0", "more than 2048 pieces"},
        // Settings that would spin a loop for good, overflow or never end.
        {"an emitter rate past a float's whole numbers",
         scene(objects(R"({"emitter": {"rate": 2e9, "looping": true, "playOnAwake": true}})")),
         "scene.json", "/objects/0/emitter/rate", "a number from 0 to 1000"},
        {"a burst of billions", scene(objects(R"({"emitter": {"burst": 2000000000}})")),
         "scene.json", "/objects/0/emitter/burst", "an integer from 0 to 96"},
        {"the most torpedoes an integer holds",
         scene(
             objects(R"({"components": [{"type": "TorpedoLayer", "maxTorpedoes": 2147483647}]})")),
         "scene.json", "/objects/0/components/0/maxTorpedoes", "an integer from 0 to 1000"},
        {"fewer than no torpedoes",
         scene(objects(R"({"components": [{"type": "TorpedoLayer", "minTorpedoes": -5}]})")),
         "scene.json", "/objects/0/components/0/minTorpedoes", "an integer from 0 to 1000"},
        {"a negative extra speed length",
         scene(objects(R"({"components": [{"type": "PowerupManager", "extraSpeedLength": -1}]})")),
         "scene.json", "/objects/0/components/0/extraSpeedLength", "a number of 0 or more"},
        {"a negative torpedo warning",
         scene(objects(R"({"components": [{"type": "TorpedoLayer", "indicatorTime": -2}]})")),
         "scene.json", "/objects/0/components/0/indicatorTime", "a number of 0 or more"},
        {"a negative spawning rhythm",
         scene(objects(R"({"components": [{"type": "MovingLayer", "spawningRate": -1}]})")),
         "scene.json", "/objects/0/components/0/spawningRate", "a number of 0 or more"},
        {"a hearts count past the three hearts",
         scene(objects(R"({"components": [{"type": "PlayerManager", "maxHearts": 7}]})")),
         "scene.json", "/objects/0/components/0/maxHearts", "an integer from 1 to 3"},
        {"a text of 12 MB",
         scene(objects(R"({"text": {"text": ")" + std::string(12 << 20, 'W') + R"("}})")),
         "scene.json", "/objects/0/text/text", "a text of at most 256 bytes"},
        {"texts of more characters than the window draws",
         scene(objects(repeated(R"({"text": {"text": ")" + std::string(200, 'W') + R"("}})", 21))),
         "scene.json", "/objects/20/text", "texts hold more than 4096 characters"},
        {"a font size of a million pixels", scene(objects(R"({"text": {"fontSize": 1000000}})")),
         "scene.json", "/objects/0/text/fontSize", "an integer from 1 to 400"},
        {"a polygon with thousands of points",
         scene(
             withCollider(R"({"shape": "Polygon", "points": [)" + repeated("[0, 0]", 5000) + "]}")),
         "scene.json", "/objects/0/colliders/0/points", "at most 64"},
    };
}

// Every test gets a fresh world and writes its files into a folder below that world's data
// directory.
class HostileSceneTest : public ::testing::Test {
  protected:
    std::filesystem::path dir() const { return tw.dataDir() / "hostile"; }
    void write(const std::string& name, const std::string& text) {
        // Needed on each write, as the test below removes the whole folder between cases; it does
        // nothing when the folder exists.
        std::filesystem::create_directories(dir());
        // Binary mode keeps the bytes as given, which the line, column and size checks rely on.
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete before the loader opens it.
        std::ofstream(dir() / name, std::ios::binary) << text;
    }

    TestWorld tw;
};

TEST_F(HostileSceneTest, EachIsOneProblemWithFileAndPlaceAndTheWorldIsUntouched) {
    for (const HostileCase& c : hostileCases()) {
        SCOPED_TRACE(c.what);
        // Clears away the files of the case before, such as the chain of bases, so each case sees
        // only its own.
        std::filesystem::remove_all(dir());
        c.files([&](const std::string& name, const std::string& text) { write(name, text); });
        SceneLoadResult result = SceneLoader::load(tw.world, dir() / "scene.json");
        ASSERT_FALSE(result.ok);
        ASSERT_EQ(result.problems.size(), 1u) << result.problems.back().text();
        const SceneProblem& p = result.problems.front();
        // The loader reports a normalised path with forward slashes, so the expected one is
        // brought to the same form.
        EXPECT_EQ(p.file, (dir() / c.file).lexically_normal().generic_string());
        EXPECT_EQ(p.pointer.substr(0, std::string(c.pointer).size()), c.pointer);
        EXPECT_NE(p.message.find(c.fragment), std::string::npos) << p.message;
        // One world serves all the cases and is never emptied between them, so objects left behind
        // by a refused file would show here, or at a later case.
        EXPECT_TRUE(tw.world.objects().empty());

        // The folder check lists it and goes on to the next file.
        write("zz_fine.json", objects("{}"));
        // The same checker takes the refused file and then the good one, so anything the first
        // left behind in it would spoil the second.
        SceneChecker checker;
        SceneChecker::Result checked = checker.check(dir() / "scene.json");
        ASSERT_EQ(checked.problems.size(), 1u);
        // The check and the load must describe the problem in the same words.
        EXPECT_EQ(checked.problems.front().text(), p.text());
        EXPECT_TRUE(checker.check(dir() / "zz_fine.json").ok());
    }
}

TEST_F(HostileSceneTest, AFloodOfProblemsStopsAtTheLimitAndCountsTheRest) {
    write("scene.json", objects(repeated(R"({"layer": "x"})", 5000)));
    std::vector<SceneProblem> problems = SceneLoader::check(dir() / "scene.json");
    // Each of the 5000 objects has a layer of the wrong kind. The first 100 problems are kept one
    // by one, indices 0 to 99, and a last entry stands for the others: 101 in all.
    ASSERT_EQ(problems.size(), 101u);
    EXPECT_EQ(problems[99].pointer, "/objects/99/layer");
    const SceneProblem& rest = problems.back();
    // 5000 less the 100 listed leaves 4900, held as a number as well as told in the message. The
    // entry names the file, since it belongs to no single object.
    EXPECT_EQ(rest.more, 4900u);
    EXPECT_EQ(rest.file, (dir() / "scene.json").generic_string());
    EXPECT_NE(rest.message.find("and 4900 more problems"), std::string::npos) << rest.message;
}

TEST_F(HostileSceneTest, EchoedTextsAreCutAndCannotForgeALine) {
    // The doubled backslashes put JSON escapes into the file, so it is the parser that turns them
    // into a real line break and an escape character. What follows the break would read as a good
    // result for another file if it were printed raw.
    std::string forged =
        "nmae\\n" + std::string("scenes/Menu.json: ok") + "\\u001b[2J" + std::string(5000, 'k');
    // The same text stands once as an unknown field's name and once as a template's name, which
    // gives the two problems expected below.
    write("scene.json", objects(R"({")" + forged + R"(": 1, "template": ")" + forged + R"("})"));
    std::vector<SceneProblem> problems = SceneLoader::check(dir() / "scene.json");
    ASSERT_EQ(problems.size(), 2u);
    for (const SceneProblem& p : problems) {
        std::string text = p.text();
        SCOPED_TRACE(text);
        // The 5000 trailing letters must have been cut for the whole line, file and place
        // included, to stay this short.
        EXPECT_LT(text.size(), 400u);
        for (char ch : text) {
            // The cast matters where char is signed: a byte of 0x80 or more would be negative
            // there and wrongly count as a control character.
            EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f);
        }
        // The start of the text survives the cut, with the line break and the escape character
        // written out as visible escapes.
        EXPECT_NE(text.find("nmae\\nscenes/Menu.json: ok\\u001b[2J"), std::string::npos);
    }
}

}  // namespace
}  // namespace dd
