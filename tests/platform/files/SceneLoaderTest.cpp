// Tests of scene files: every kind of broken file, bases and templates, button bindings, loading
// by name between frames, and the registry's refusal of path-like names.
#include "platform/files/SceneLoader.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "TestWorld.h"
#include "platform/files/Describe.h"
#include "platform/files/SceneChecker.h"
#include "platform/files/SceneRegistry.h"
#include "platform/media/Animator.h"
#include "platform/media/SpriteRenderer.h"
#include "platform/media/Widgets.h"

namespace dd {

enum class ProbeMode { Idle, Run, Hide };

template <>
struct EnumTraits<ProbeMode> {
    // The table is built on the first call and lives on, so the returned reference stays valid.
    // Its names are the words a scene file uses, listed in this order in the message "expected one
    // of ProbeMode Idle, Run, Hide", and its numbers must match the enumerators. The
    // specialization stands in dd itself because C++ doesn't allow one inside the unnamed
    // namespace.
    static const EnumInfo& info() {
        static const EnumInfo i{"ProbeMode", {{"Idle", 0}, {"Run", 1}, {"Hide", 2}}};
        return i;
    }
};

namespace {

// A component with a field of every kind and an operation of every argument kind.
class SceneProbe : public Component {
    DD_COMPONENT(SceneProbe)
  public:
    // The initial values differ from most values that the tests write, so a field the loader
    // failed to set shows up in a comparison.
    int count = 0;
    float speed = 0.0f;
    bool armed = false;
    std::string label;
    Vec2 offset{};
    Vec3 spot{};
    Color tint{};
    ProbeMode mode = ProbeMode::Idle;
    Object* target = nullptr;
    Node* anchor = nullptr;
    Animator* animator = nullptr;
    Text* caption = nullptr;
    std::vector<Object*> items;
    std::array<int, 3> triple{};
    std::vector<ProbeMode> modes;

    // Each operation appends its name and argument here, so a test can compare which operations
    // ran, with what, and in which order.
    std::vector<std::string> calls;
    bool targetSetAtAwake = false;
    // One counter serves all probes of the process, so SetUp has to reset it before each test that
    // reads it.
    static int awakes;

    void Ping() { calls.push_back("Ping"); }
    void Say(std::string text) { calls.push_back("Say " + text); }
    void Add(int n) { calls.push_back("Add " + std::to_string(n)); }
    void ShowCaption(Text* t) { calls.push_back("ShowCaption " + t->text); }
    // Unlike the other operations this one also changes its argument, so a test can tell that the
    // animator it was given is the one in the scene and not merely one with the same name.
    void HidePanel(Animator* a) {
        a->setBool("Visible", false);
        calls.push_back("HidePanel " + a->object().name);
    }

    // The loader's order of work can't be seen once loading is done, so the probe notes at the
    // moment of waking whether its target was already wired.
    // ReferencesAreWiredBeforeAwakeAndEachComponentWakesOnce later compares the note with the
    // final pointer.
    void onAwake() override {
        ++awakes;
        targetSetAtAwake = target != nullptr;
    }

    // The strings are the keys and operation names that scene files write, so renaming one breaks
    // the JSON in these tests even if the member keeps its name. The base class is described first
    // so that its own fields stay available. An operation's argument kind follows from the
    // parameter of the method given as the template argument, for example int for Add and Text*
    // for ShowCaption.
    void describe(Describer& d) override {
        Component::describe(d);
        d.field("count", count);
        d.field("speed", speed);
        d.field("armed", armed);
        d.field("label", label);
        d.field("offset", offset);
        d.field("spot", spot);
        d.field("tint", tint);
        d.field("mode", mode);
        d.field("target", target);
        d.field("anchor", anchor);
        d.field("animator", animator);
        d.field("caption", caption);
        d.field("items", items);
        d.field("triple", triple);
        d.field("modes", modes);
        d.operation<&SceneProbe::Ping>("Ping");
        d.operation<&SceneProbe::Say>("Say");
        d.operation<&SceneProbe::Add>("Add");
        d.operation<&SceneProbe::ShowCaption>("ShowCaption");
        d.operation<&SceneProbe::HidePanel>("HidePanel");
    }
};
int SceneProbe::awakes = 0;

// A second component with an operation of the same name, so a binding must say which it means.
class SceneProbeEcho : public Component {
    DD_COMPONENT(SceneProbeEcho)
  public:
    int pings = 0;
    void Ping() { ++pings; }
    void describe(Describer& d) override {
        Component::describe(d);
        d.operation<&SceneProbeEcho::Ping>("Ping");
    }
};

std::filesystem::path fixtures() {
    return std::filesystem::path(DEEPDASH_SOURCE_DIR) / "tests/fixtures/scenes";
}

// The parent folders are created as needed, so names such as "common/base.json" can be written
// directly. The stream is a temporary that is flushed and closed at the end of the statement, so
// the file is complete before a loader reads it. Binary mode keeps line ends as given.
void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The lookup compares object names, and `nth` counts from 0 among objects of the same name, in
// world order. The right side of && runs only on a matching name, so other objects don't use up
// the count: with nth = 1 the first "CoinRow" lowers it to 0 and the second is returned. If none
// is left, the test is marked as failed and the first object is returned to let it run on, which
// needs a world that isn't empty.
Object& byId(World& world, const std::string& name, std::size_t nth = 0) {
    for (const auto& o : world.objects()) {
        if (o->name == name && nth-- == 0) {
            return *o;
        }
    }
    ADD_FAILURE() << "no object " << name;
    return *world.objects().front();
}

class SceneLoaderTest : public ::testing::Test {
  protected:
    // Files can name the probes as a "type" only after both are registered, so this happens before
    // any load. The wake counter and the log are shared between tests and are cleared here, or one
    // test would count the wakes and find the messages of another.
    void SetUp() override {
        ComponentRegistry::add<SceneProbe>(SceneProbe::kTypeName);
        ComponentRegistry::add<SceneProbeEcho>(SceneProbeEcho::kTypeName);
        SceneProbe::awakes = 0;
        Log::clear();
    }

    std::filesystem::path dir() const { return tw.dataDir() / "scenes"; }
    // Returning the full path lets a test write a file and load or check it in one expression.
    // Names may contain folders, relative to the scenes folder inside the data folder of this
    // test's TestWorld.
    std::filesystem::path write(const std::string& name, const std::string& text) {
        writeFile(dir() / name, text);
        return dir() / name;
    }

    TestWorld tw;
};

// --- Broken files ---------------------------------------------------------------------------

struct BrokenCase {
    const char* what;
    std::map<std::string, std::string> files;  // "scene.json" is the one loaded
    const char* file;                          // the file the problem is in
    // The place is a JSON pointer from the root of that file, with list positions counted from 0.
    // An empty string means the whole document, as in the case whose top level is a list.
    const char* pointer;
    // This is a part of the message, not all of it, so a case pins down the words that matter and
    // leaves the rest free to change.
    const char* fragment;
};

// A scene that is fine but for the one thing each case breaks.
const char* const kTargets =
    R"({"id": "plain", "name": "Plain"},
       {"id": "label", "name": "Label", "text": {"text": "300"}},
       {"id": "panel", "name": "Panel", "animator": {}},
       {"id": "ui", "name": "UI", "components": [{"type": "SceneProbe"}]})";

// The four targets take places 0 to 3, so the object given here is at /objects/4, where the
// expected pointers of many cases begin. Adding or removing a target shifts all of those pointers.
std::string withTargets(const std::string& object) {
    return std::string(R"({"objects": [)") + kTargets + ", " + object + "]}";
}

// The binding's JSON goes in unquoted, so a caller can pass any value. Its problems appear below
// /objects/4/button/onClick, and it can refer to @plain, @label, @panel and @ui.
std::string button(const std::string& onClick) {
    return withTargets(R"({"name": "Button", "button": {"onClick": )" + onClick + "}}");
}

// Each case must break exactly one thing, since the test asserts a single problem. In the
// malformed file the third line has four spaces, then {"name": "A" in columns 5 to 16, a comma in
// column 17 and the stray second comma in column 18, which is the place the message must give.
// Cases with several files load "scene.json", and the others are there for its "base" to reach or
// to miss.
const std::vector<BrokenCase>& brokenCases() {
    static const std::vector<BrokenCase> cases = {
        {"malformed JSON",
         {{"scene.json", "{\n  \"objects\": [\n    {\"name\": \"A\",, }\n  ]\n}"}},
         "scene.json",
         "/objects/0",
         "line 3, column 18"},
        {"not a scene",
         {{"scene.json", "[1, 2]"}},
         "scene.json",
         "",
         "expected an object with \"objects\""},
        {"unknown component type",
         {{"scene.json",
           R"({"objects": [{"name": "A", "components": [{"type": "NoSuchThing"}]}]})"}},
         "scene.json",
         "/objects/0/components/0/type",
         "unknown component type \"NoSuchThing\""},
        {"unknown field",
         {{"scene.json", R"({"objects": [{"name": "A", "renderer": {"sprit": "coin"}}]})"}},
         "scene.json",
         "/objects/0/renderer/sprit",
         "SpriteRenderer has no field \"sprit\""},
        {"unknown object key",
         {{"scene.json", R"({"objects": [{"name": "A", "positon": [1, 2]}]})"}},
         "scene.json",
         "/objects/0/positon",
         "unknown object key \"positon\" (did you mean \"position\"?)"},
        {"float where a number is expected",
         {{"scene.json",
           withTargets(R"({"components": [{"type": "SceneProbe", "speed": "fast"}]})")}},
         "scene.json",
         "/objects/4/components/0/speed",
         "expected a number, got \"fast\""},
        {"integer field given a fraction",
         {{"scene.json", withTargets(R"({"components": [{"type": "SceneProbe", "count": 2.5}]})")}},
         "scene.json",
         "/objects/4/components/0/count",
         "expected an integer, got 2.5"},
        {"enumeration by an unknown name",
         {{"scene.json",
           withTargets(R"({"components": [{"type": "SceneProbe", "mode": "Sprint"}]})")}},
         "scene.json",
         "/objects/4/components/0/mode",
         "expected one of ProbeMode Idle, Run, Hide, got \"Sprint\""},
        {"fixed-size list of the wrong length",
         {{"scene.json",
           withTargets(R"({"components": [{"type": "SceneProbe", "triple": [1, 2]}]})")}},
         "scene.json",
         "/objects/4/components/0/triple",
         "expected a list of exactly 3 values"},
        {"list element of the wrong kind",
         {{"scene.json",
           withTargets(R"({"components": [{"type": "SceneProbe", "modes": ["Run", 4]}]})")}},
         "scene.json",
         "/objects/4/components/0/modes/1",
         "expected one of ProbeMode"},
        {"colour out of range",
         {{"scene.json",
           withTargets(R"({"components": [{"type": "SceneProbe", "tint": [255, 0, 0]}]})")}},
         "scene.json",
         "/objects/4/components/0/tint",
         "with values from 0 to 1, or \"#rrggbb\", got [255,0,0]"},
        {"layer out of range",
         {{"scene.json", R"({"objects": [{"name": "A", "layer": 32}]})"}},
         "scene.json",
         "/objects/0/layer",
         "expected a layer from 0 to 31, got 32"},
        {"duplicate id",
         {{"scene.json", R"({"objects": [{"id": "a"}, {"id": "b", "children": [{"id": "a"}]}]})"}},
         "scene.json",
         "/objects/1/children/0/id",
         "duplicate id \"a\" (already used at"},
        {"dangling reference",
         {{"scene.json",
           withTargets(R"({"components": [{"type": "SceneProbe", "target": "@ghost"}]})")}},
         "scene.json",
         "/objects/4/components/0/target",
         "no object with id \"ghost\""},
        {"reference without its @",
         {{"scene.json",
           withTargets(R"({"components": [{"type": "SceneProbe", "target": "plain"}]})")}},
         "scene.json",
         "/objects/4/components/0/target",
         "expected a reference \"@id\""},
        {"reference of the wrong kind",
         {{"scene.json",
           withTargets(R"({"components": [{"type": "SceneProbe", "animator": "@plain"}]})")}},
         "scene.json",
         "/objects/4/components/0/animator",
         "expected a reference to an Animator, but @plain (object \"Plain\") has no Animator"},
        {"template that does not exist",
         {{"scene.json",
           R"({"templates": {"Row": {"name": "Row"}}, "objects": [{"template": "CoinRow"}]})"}},
         "scene.json",
         "/objects/0/template",
         "no template named \"CoinRow\" (templates: Row)"},
        {"template containing itself",
         {{"scene.json",
           R"({"templates": {"Row": {"children": [{"template": "Row"}]}}, "objects": [{"template": "Row"}]})"}},
         "scene.json",
         "/templates/Row/children/0/template",
         "template \"Row\" contains itself"},
        {"override of an id the template lacks",
         {{"scene.json",
           R"({"templates": {"Row": {"children": [{"id": "coin1"}]}},
               "objects": [{"id": "r", "template": "Row", "overrides": {"coin9": {"active": false}}}]})"}},
         "scene.json",
         "/objects/0/overrides/coin9",
         "template \"Row\" has no object with id \"coin9\" (ids: coin1)"},
        {"cycle of bases",
         {{"scene.json", R"({"base": "a.json", "objects": []})"},
          {"a.json", R"({"base": "scene.json", "objects": []})"}},
         "a.json",
         "/base",
         "base files form a cycle"},
        {"base that is no scene file",
         {{"scene.json", R"({"base": "../../../etc/passwd", "objects": []})"}},
         "scene.json",
         "/base",
         "expected the path of a .json base file, got \"../../../etc/passwd\""},
        {"missing base file",
         {{"scene.json", R"({"base": "missing.json", "objects": []})"}},
         "scene.json",
         "/base",
         "base file \"missing.json\" not found"},
        {"missing file in a list of bases",
         {{"scene.json", R"({"base": ["a.json", "gone.json"], "objects": []})"},
          {"a.json", R"({"objects": []})"}},
         "scene.json",
         "/base/1",
         "base file \"gone.json\" not found"},
        {"list of bases holding something else",
         {{"scene.json", R"({"base": ["a.json", 7], "objects": []})"},
          {"a.json", R"({"objects": []})"}},
         "scene.json",
         "/base/1",
         "expected the path of a .json base file, got 7"},
        {"unknown operation",
         {{"scene.json", button(R"({"target": "@ui", "operation": "Pong"})")}},
         "scene.json",
         "/objects/4/button/onClick/operation",
         "object \"UI\" has no operation \"Pong\" (did you mean \"Ping\"?)"},
        {"binding to a component the target lacks",
         {{"scene.json",
           button(R"({"target": "@ui", "component": "Animator", "operation": "Ping"})")}},
         "scene.json",
         "/objects/4/button/onClick/component",
         "object \"UI\" has no Animator component"},
        {"binding that needs its component named",
         {{"scene.json",
           R"({"objects": [{"id": "ui", "components": [{"type": "SceneProbe"}, {"type": "SceneProbeEcho"}]},
                           {"button": {"onClick": {"target": "@ui", "operation": "Ping"}}}]})"}},
         "scene.json",
         "/objects/1/button/onClick/operation",
         "name one with \"component\""},
        {"argument to an operation that takes none",
         {{"scene.json", button(R"({"target": "@ui", "operation": "Ping", "arg": 3})")}},
         "scene.json",
         "/objects/4/button/onClick/arg",
         "Ping takes no argument, got 3"},
        {"text where an integer argument is expected",
         {{"scene.json", button(R"({"target": "@ui", "operation": "Add", "arg": "three"})")}},
         "scene.json",
         "/objects/4/button/onClick/arg",
         "expected an integer argument for Add, got \"three\""},
        {"missing text argument",
         {{"scene.json", button(R"({"target": "@ui", "operation": "Say"})")}},
         "scene.json",
         "/objects/4/button/onClick",
         "Say takes a text argument"},
        {"widget argument naming an object without the widget",
         {{"scene.json",
           button(R"({"target": "@ui", "operation": "ShowCaption", "arg": "@panel"})")}},
         "scene.json",
         "/objects/4/button/onClick/arg",
         "expected a reference to a Text, but @panel (object \"Panel\") has no Text"},
        {"poses with an unknown key",
         {{"scene.json",
           R"({"objects": [{"animator": {"poses": [{"flag": "Visible", "alpah": 1}]}}]})"}},
         "scene.json",
         "/objects/0/animator/poses/0/alpah",
         "a pose has no key \"alpah\""},
    };
    return cases;
}

TEST_F(SceneLoaderTest, EachBrokenFileGetsOneMessageAndLeavesTheWorldAsItWas) {
    // An object that is already awake stands in the world before the failed loads, so that the
    // checks below can tell "left as it was" from "emptied".
    Object& before = tw.object("Before");
    tw.wake();
    for (const BrokenCase& c : brokenCases()) {
        SCOPED_TRACE(c.what);
        // The folder is emptied before each case, so a file such as a.json, which several cases
        // write, can't be found by a later case that should see it missing or different.
        std::filesystem::remove_all(dir());
        for (const auto& [name, text] : c.files) {
            write(name, text);
        }
        SceneLoadResult result = SceneLoader::load(tw.world, dir() / "scene.json");
        ASSERT_FALSE(result.ok);
        ASSERT_EQ(result.problems.size(), 1u) << result.problems.back().text();
        const SceneProblem& p = result.problems.front();
        // The problem may lie in another file than the one loaded. In the cycle, scene.json leads
        // to a.json, whose own "base" leads back, so the problem is placed in a.json at /base. The
        // expected path is normalized and written with forward slashes, as the loader reports it.
        EXPECT_EQ(p.file, (dir() / c.file).lexically_normal().generic_string());
        EXPECT_EQ(p.pointer, c.pointer);
        EXPECT_NE(p.message.find(c.fragment), std::string::npos) << p.message;
        EXPECT_EQ(result.error, p.text());
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the error begins with the file's path and a colon.
        EXPECT_EQ(result.error.rfind(p.file + ": ", 0), 0u) << result.error;

        ASSERT_EQ(tw.world.objects().size(), 1u);
        // Comparing addresses shows that this is the same object and not an equal one created
        // anew.
        EXPECT_EQ(tw.world.objects().front().get(), &before);
        // The counter isn't reset between cases, so a probe woken by any broken file so far would
        // be noticed here. Many cases contain a SceneProbe that is valid in itself.
        EXPECT_EQ(SceneProbe::awakes, 0);

        // The validator finds the same problem without a world.
        std::vector<SceneProblem> checked = SceneLoader::check(dir() / "scene.json");
        ASSERT_EQ(checked.size(), 1u);
        EXPECT_EQ(checked.front().text(), p.text());
    }
}

TEST_F(SceneLoaderTest, ValidatorListsEveryProblemOfAFile) {
    auto file = write("scene.json", withTargets(R"({"components": [
        {"type": "SceneProbe", "speed": "fast", "count": true},
        {"type": "Nope"}]})"));
    std::vector<SceneProblem> problems = SceneLoader::check(file);
    ASSERT_EQ(problems.size(), 3u);
    // The unknown type of the second component comes before the two field problems of the first.
    // Problems are thus not listed in the order of the text: component types are settled before
    // field values are read. The field problems then follow in the order in which the file gives
    // the keys.
    EXPECT_EQ(problems[0].pointer, "/objects/4/components/1/type");
    EXPECT_EQ(problems[1].pointer, "/objects/4/components/0/speed");
    EXPECT_EQ(problems[2].pointer, "/objects/4/components/0/count");
    EXPECT_TRUE(SceneLoader::check(write("fine.json", withTargets("{}"))).empty());
}

TEST_F(SceneLoaderTest, FolderCheckListsAProblemOfASharedBaseOnce) {
    write("common/base.json", R"({"objects": [{"id": "hud", "layer": 99}]})");
    auto first = write("a.json", R"({"base": "common/base.json", "objects": [{"tag": 3}]})");
    auto second = write("sub/b.json", R"({"base": "../common/base.json", "objects": []})");
    auto third = write("c.json", R"({"base": "common/base.json", "objects": []})");
    // The checker remembers which problems it has already listed, so one instance has to be used
    // for all files of a folder. A new one for each file would list the base's problem each time.
    SceneChecker checker;
    SceneChecker::Result a = checker.check(first);
    ASSERT_EQ(a.problems.size(), 2u);
    EXPECT_EQ(a.repeated, 0u);
    // The base's problem comes before the scene's own, although the scene is the file being
    // checked. Layer 99 is outside 0 to 31, and the tag 3 isn't text.
    EXPECT_EQ(a.problems[0].pointer, "/objects/0/layer");
    EXPECT_EQ(a.problems[1].pointer, "/objects/0/tag");
    // Reached by another path, the base's problem is the same problem: counted, not listed.
    for (const auto& file : {second, third}) {
        SceneChecker::Result again = checker.check(file);
        EXPECT_TRUE(again.problems.empty()) << again.problems.front().text();
        EXPECT_EQ(again.repeated, 1u);
        // An empty list of problems doesn't mean a sound file here. Repeated problems still make
        // the result not ok, so callers should ask ok() and not look at the list alone.
        EXPECT_FALSE(again.ok());
    }
    // The scene's own problem is its own, and a fresh checker lists everything again.
    EXPECT_EQ(SceneChecker().check(third).problems.size(), 1u);
    // An object with no keys at all is accepted as a scene, whereas a top level that is not an
    // object is refused in the broken cases.
    EXPECT_EQ(checker.check(write("fine.json", "{}")).ok(), true);
}

TEST_F(SceneLoaderTest, RunawayNestingAndTemplateBlowUpAreRefused) {
    std::string deep = R"({"objects": [)";
    std::string expectedPointer = "/objects/0";
    for (int i = 0; i < 80; ++i) {
        deep += R"({"children": [)";
    }
    for (int i = 0; i < 80; ++i) {
        deep += "]}";
    }
    deep += "]}";
    // The outermost object is level 1, and this loop adds 64 steps into "children", so the pointer
    // names the object at level 65, the first one beyond the limit. The file goes on to level 80,
    // but the deeper objects must not add problems of their own.
    for (int i = 1; i < 65; ++i) {
        expectedPointer += "/children/0";
    }
    std::vector<SceneProblem> problems = SceneLoader::check(write("deep.json", deep));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].pointer, expectedPointer);
    EXPECT_NE(problems[0].message.find("nested more than 64 levels"), std::string::npos);

    // Ten of ten of ten ... of one object: a hundred thousand objects from a few lines.
    std::string bomb = R"({"templates": {"T0": {"name": "leaf"})";
    // Each template is one object with ten instances of the template before it, so the sizes run
    // 1, 11, 111, 1111, 11111 and 111111 for T0 to T5. The limit of 10000 is already passed within
    // a single T4, while the file itself holds about ten short entries per level.
    for (int level = 1; level <= 5; ++level) {
        std::string inner = "{\"template\": \"T" + std::to_string(level - 1) + "\"}";
        bomb += ", \"T" + std::to_string(level) + "\": {\"children\": [" + inner;
        for (int i = 1; i < 10; ++i) {
            bomb += ", " + inner;
        }
        bomb += "]}";
    }
    bomb += R"(}, "objects": [{"template": "T5"}]})";
    SceneLoadResult result = SceneLoader::load(tw.world, write("bomb.json", bomb));
    ASSERT_FALSE(result.ok);
    ASSERT_EQ(result.problems.size(), 1u);
    EXPECT_NE(result.error.find("more than 10000 objects"), std::string::npos);
    // The refusal must come before anything is put into the world, so not even the first 10000
    // objects may remain.
    EXPECT_TRUE(tw.world.objects().empty());
}

TEST_F(SceneLoaderTest, MissingSceneFileIsAProblemNotACrash) {
    SceneLoadResult result = SceneLoader::load(tw.world, dir() / "nothing.json");
    ASSERT_FALSE(result.ok);
    EXPECT_NE(result.error.find("nothing.json: cannot read the scene file"), std::string::npos);
    EXPECT_TRUE(tw.world.objects().empty());
}

// --- Values, bases and templates ------------------------------------------------------------

TEST_F(SceneLoaderTest, FieldValuesOfEveryKind) {
    auto file = write("scene.json", R"({"objects": [
        {"id": "other", "name": "Other", "animator": {}, "text": {"text": "t"}},
        {"id": "p", "name": "P", "tag": "Probe", "layer": 5, "active": false,
         "position": [1, 2], "rotation": 90, "scale": [2, 3],
         "components": [{"type": "SceneProbe", "enabled": false, "count": -4, "speed": 2, "armed": true,
                         "label": "x", "offset": [0.5, -1], "spot": [1, 2], "tint": "#ff000080",
                         "mode": "Hide", "target": "@other", "anchor": "@other", "animator": "@other",
                         "caption": null, "items": ["@other", "null"], "triple": [7, 8, 9],
                         "modes": ["Run", "Idle"]}]}]})");
    SceneLoadResult result = SceneLoader::load(tw.world, file);
    ASSERT_TRUE(result.ok) << result.error;
    Object& other = byId(tw.world, "Other");
    Object& p = byId(tw.world, "P");
    EXPECT_EQ(p.tag, "Probe");
    EXPECT_EQ(p.layer, 5);
    EXPECT_FALSE(p.activeSelf());
    // Two numbers fill x and y, and z keeps its neutral value, 0 for a position and 1 for a scale.
    // A single number for "rotation" is the turn about z. The same rule fills the two-number
    // "spot" below.
    EXPECT_EQ(p.node.localPosition, Vec3(1, 2, 0));
    EXPECT_EQ(p.node.localRotation, Vec3(0, 0, 90));
    EXPECT_EQ(p.node.localScale, Vec3(2, 3, 1));
    auto* probe = p.get<SceneProbe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_FALSE(probe->enabled);
    EXPECT_EQ(probe->count, -4);
    EXPECT_EQ(probe->speed, 2.0f);
    EXPECT_TRUE(probe->armed);
    EXPECT_EQ(probe->label, "x");
    EXPECT_EQ(probe->offset, (Vec2{0.5f, -1.0f}));
    EXPECT_EQ(probe->spot, Vec3(1, 2, 0));
    // The last two of the eight hex digits are the alpha: 80 in hex is 128, so the alpha is
    // 128/255, about 0.5. With six digits it would not be given.
    EXPECT_EQ(probe->tint, (Color{1.0f, 0.0f, 0.0f, 128.0f / 255.0f}));
    EXPECT_EQ(probe->mode, ProbeMode::Hide);
    // One and the same "@other" becomes a pointer to the object, to its node or to its animator,
    // depending on the type of the field that holds the reference.
    EXPECT_EQ(probe->target, &other);
    EXPECT_EQ(probe->anchor, &other.node);
    EXPECT_EQ(probe->animator, other.get<Animator>());
    EXPECT_EQ(probe->caption, nullptr);
    // Inside a list of references the text "null" stands for no object and keeps its place, so the
    // list still has two entries. The single reference "caption" above uses the JSON null.
    EXPECT_EQ(probe->items, (std::vector<Object*>{&other, nullptr}));
    EXPECT_EQ(probe->triple, (std::array<int, 3>{7, 8, 9}));
    EXPECT_EQ(probe->modes, (std::vector<ProbeMode>{ProbeMode::Run, ProbeMode::Idle}));
}

TEST_F(SceneLoaderTest, BaseAndTemplatesLoadToTheExpectedObjects) {
    SceneLoadResult result = SceneLoader::load(tw.world, fixtures() / "Level.json");
    ASSERT_TRUE(result.ok) << result.error;
    World& w = tw.world;

    // Base objects first, parents before children, the scene's additions after.
    std::vector<std::string> names;
    for (const auto& o : w.objects()) {
        names.push_back(o->name);
    }
    // The world's list doesn't follow the tree depth first: "Shield" is the child of "Player", as
    // checked below, yet it comes after the first row because the scene adds it to an object of
    // the base. Instances that give no name of their own keep the template's, which is why two
    // rows are called "CoinRow".
    EXPECT_EQ(names, (std::vector<std::string>{"Player", "Distance Text", "CoinRow", "Coin", "Coin",
                                               "Coin", "Shield", "Row Two", "Coin", "Coin", "Coin",
                                               "CoinRow", "Coin", "Coin", "Coin", "Level"}));

    // The scene's override of the base's player: replaced keys only.
    Object& player = byId(w, "Player");
    EXPECT_EQ(player.tag, "Player");
    EXPECT_EQ(player.node.localPosition, Vec3(1, 2, 0));
    auto* playerProbe = player.get<SceneProbe>();
    EXPECT_EQ(playerProbe->speed, 5.0f);
    EXPECT_EQ(playerProbe->count, 7);
    EXPECT_TRUE(playerProbe->armed);
    EXPECT_EQ(playerProbe->modes, (std::vector<ProbeMode>{ProbeMode::Hide, ProbeMode::Idle}));
    ASSERT_EQ(player.node.childCount(), 1u);
    Object& shield = player.node.child(0)->object();
    EXPECT_EQ(shield.name, "Shield");
    EXPECT_FALSE(shield.activeSelf());

    // Animator poses.
    auto* animator = player.get<Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->speed, 2.0f);
    ASSERT_EQ(animator->poses.size(), 2u);
    EXPECT_EQ(animator->poses[0].flag, "Visible");
    EXPECT_TRUE(animator->poses[0].value);
    EXPECT_EQ(animator->poses[0].offset, (Vec2{0.0f, 1.0f}));
    EXPECT_EQ(animator->poses[0].alpha, 0.5f);
    EXPECT_EQ(animator->poses[0].tweenTime, 0.5f);
    EXPECT_FALSE(animator->poses[1].value);
    EXPECT_EQ(animator->poses[1].sprite, "hidden");
    EXPECT_EQ(animator->poses[1].tweenTime, 0.25f);

    // Three instances of one template, each its own subtree at its own place.
    Object& row1 = byId(w, "CoinRow");
    Object& row2 = byId(w, "Row Two");
    // "Row Two" is also an instance of the template but has its own name, so the third row is the
    // second object called "CoinRow".
    Object& row3 = byId(w, "CoinRow", 1);
    Object& hud = byId(w, "Distance Text");
    for (Object* row : {&row1, &row2, &row3}) {
        SCOPED_TRACE(row->name);
        EXPECT_EQ(row->tag, "Row");
        ASSERT_EQ(row->node.childCount(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            Object& coin = row->node.child(i)->object();
            EXPECT_EQ(coin.tag, "Coin");
            EXPECT_EQ(coin.layer, 9);
            // "@row" inside the template is the instance's own root.
            EXPECT_EQ(coin.get<SceneProbe>()->target, row);
        }
        Object& coin1 = row->node.child(0)->object();
        Object& coin2 = row->node.child(1)->object();
        Object& coin3 = row->node.child(2)->object();
        EXPECT_EQ(coin1.get<SceneProbe>()->anchor, &coin2.node);
        EXPECT_EQ(coin1.get<SceneProbe>()->items, (std::vector<Object*>{&coin1, &coin3}));
        // An id outside the template is the scene's.
        EXPECT_EQ(coin2.get<SceneProbe>()->caption, hud.get<Text>());
        EXPECT_EQ(coin3.node.localScale, Vec3(0.5f, 0.5f, 1.0f));
        EXPECT_EQ(coin3.get<SpriteRenderer>()->color, (Color{1.0f, 0.8f, 0.0f, 1.0f}));
    }
    EXPECT_EQ(row1.node.localPosition, Vec3(10, 2, 0));
    EXPECT_EQ(row2.node.localPosition, Vec3(20, 3, 0));
    // position() is the place in the world with the parents applied, unlike the localPosition
    // checked above it. With the row at (20, 3), this coin ends up 2 to the right and 0.5 up.
    EXPECT_EQ(row2.node.child(2)->position(), Vec3(22, 3.5f, 0));

    // Per-instance overrides reach only their instance.
    Object& row2coin2 = row2.node.child(1)->object();
    EXPECT_FALSE(row2coin2.activeSelf());
    EXPECT_EQ(row2coin2.get<SpriteRenderer>()->sprite, "bigcoin");
    EXPECT_EQ(row2coin2.get<SpriteRenderer>()->sortingOrder, 2);
    EXPECT_EQ(row2coin2.get<SceneProbe>()->label, "middle");
    EXPECT_EQ(row2.node.child(2)->object().get<SceneProbe>()->mode, ProbeMode::Hide);
    // The same children of the other rows must still have the template's values. If overrides were
    // written into the shared template and not into one instance, these lines would fail.
    EXPECT_TRUE(row1.node.child(1)->object().activeSelf());
    EXPECT_EQ(row1.node.child(1)->object().get<SpriteRenderer>()->sprite, "coin");
    EXPECT_EQ(row3.node.child(2)->object().get<SceneProbe>()->mode, ProbeMode::Run);

    // References by full id into instances and into the base.
    auto* level = byId(w, "Level").get<SceneProbe>();
    EXPECT_EQ(level->target, &row2.node.child(2)->object());
    EXPECT_EQ(level->items, (std::vector<Object*>{&row1, &player, nullptr}));
    EXPECT_EQ(level->animator, animator);
    EXPECT_EQ(level->anchor, &shield.node);
    EXPECT_EQ(level->tint, (Color{0.5f, 0.25f, 1.0f, 1.0f}));
}

// The described fields of a component as text, references shown by their place relative to
// `root` when inside it, so two subtrees can be compared.
std::string renderFields(Component& c, const Object& root) {
    // The path is built from the object upwards, putting each child index in front, so it reads
    // from the root down. The third coin of a row gives "inside:2/", and the root itself gives
    // "inside:" with nothing after it. If the climb runs out of parents without meeting the root,
    // the path is thrown away and the object's name is used, since a place outside the subtree is
    // the same for both trees being compared.
    auto place = [&](Object* o) -> std::string {
        if (o == nullptr) {
            return "null";
        }
        std::string path;
        for (const Node* n = &o->node; n != nullptr; n = n->parent()) {
            if (n == &root.node) {
                return "inside:" + path;
            }
            const Node* parent = n->parent();
            if (parent != nullptr) {
                for (std::size_t i = 0; i < parent->childCount(); ++i) {
                    if (parent->child(i) == n) {
                        path = std::to_string(i) + "/" + path;
                    }
                }
            }
        }
        return "outside:" + o->name;
    };
    std::ostringstream out;
    // The pointer has no type of its own, so `kind` alone decides how the memory is read and each
    // cast must match the field's real type. Enumerations are read as int, which holds for an enum
    // class that names no other underlying type, such as ProbeMode. `ref` is used for references
    // only.
    auto value = [&](FieldKind kind, const RefType* ref, const void* p) {
        switch (kind) {
            case FieldKind::Int:
            case FieldKind::Enum:
                out << *static_cast<const int*>(p);
                break;
            case FieldKind::Float:
                out << *static_cast<const float*>(p);
                break;
            case FieldKind::Bool:
                out << *static_cast<const bool*>(p);
                break;
            case FieldKind::Text:
                out << *static_cast<const std::string*>(p);
                break;
            case FieldKind::Vec2: {
                auto v = *static_cast<const Vec2*>(p);
                out << v.x << "," << v.y;
                break;
            }
            case FieldKind::Vec3: {
                auto v = *static_cast<const Vec3*>(p);
                out << v.x << "," << v.y << "," << v.z;
                break;
            }
            case FieldKind::Color: {
                auto v = *static_cast<const Color*>(p);
                out << v.r << "," << v.g << "," << v.b << "," << v.a;
                break;
            }
            case FieldKind::Ref:
                // The field may hold a pointer to an object, a node or a component. Reading it
                // through its RefType brings all of these down to the object they belong to, so
                // one `place` serves every kind.
                out << place(ref->read(p));
                break;
            // Nothing is written here because the loop below takes lists apart and passes in one
            // element at a time.
            case FieldKind::List:
                break;
        }
    };
    // Each field is written as name=value and a space. A list puts a semicolon after each element,
    // so {7, 8, 9} gives "7;8;9;" and an empty list leaves nothing after the equals sign. Lists of
    // different lengths therefore can't give the same text.
    for (const FieldInfo& f : fieldsOf(c)) {
        out << f.name << "=";
        if (f.kind == FieldKind::List) {
            for (std::size_t i = 0; i < f.list->size(f.ptr); ++i) {
                value(f.elementKind, f.ref, f.list->at(f.ptr, i));
                out << ";";
            }
        } else {
            value(f.kind, f.ref, f.ptr);
        }
        out << " ";
    }
    return out.str();
}

// Everything of a subtree but the root's own position, as text.
std::string renderTree(const Object& o, const Object& root) {
    std::ostringstream out;
    out << o.name << " tag=" << o.tag << " layer=" << o.layer << " active=" << o.activeSelf();
    if (&o != &root) {
        Vec3 p = o.node.localPosition;
        out << " at=" << p.x << "," << p.y << "," << p.z;
    }
    Vec3 r = o.node.localRotation;
    Vec3 s = o.node.localScale;
    out << " rot=" << r.z << " scale=" << s.x << "," << s.y << "," << s.z << "\n";
    for (const auto& c : o.components()) {
        out << "  " << c->typeName() << ": " << renderFields(*c, root) << "\n";
    }
    for (Node* child : o.node.children()) {
        out << renderTree(child->object(), root);
    }
    return out.str();
}

TEST_F(SceneLoaderTest, AListOfBasesIsReadInTurnWithTheTemplatesOfEach) {
    write("pool.json", R"({"objects": [{"id": "pool", "name": "Pool"}]})");
    write("panels.json", R"({"templates": {"Panel": {"id": "p", "name": "Panel",
                                                      "children": [{"id": "knob", "name": "Knob"}]}},
                             "objects": [{"id": "shared", "name": "Shared"}]})");
    auto scene = write("scene.json", R"({"base": ["pool.json", "panels.json"],
        "objects": [{"id": "pool", "tag": "Overridden"}, {"id": "mine", "template": "Panel"}]})");
    SceneLoadResult result = SceneLoader::load(tw.world, scene);
    ASSERT_TRUE(result.ok) << result.error;
    std::vector<std::string> names;
    for (const auto& o : tw.world.objects()) {
        names.push_back(o->name);
    }
    // The list has no second "Pool": an object whose id exists in a base changes that object and
    // is not added. "Panel" and "Knob" come from a template in the second base, so the scene can
    // use templates of any file in its list. The instance "mine" gives no name and keeps the
    // template's.
    EXPECT_EQ(names, (std::vector<std::string>{"Pool", "Shared", "Panel", "Knob"}));
    EXPECT_EQ(tw.world.find("Pool")->tag, "Overridden") << "an id of the first base is overridden";
}

TEST_F(SceneLoaderTest, RuntimeCopyOfALoadedInstanceMatchesAnotherLoadedInstance) {
    SceneLoadResult result = SceneLoader::load(tw.world, fixtures() / "Level.json");
    ASSERT_TRUE(result.ok) << result.error;
    // The two rows compared are the ones that have no name and no overrides to tell them apart.
    // "Row Two" would differ in both.
    Object& row1 = byId(tw.world, "CoinRow");
    Object& row3 = byId(tw.world, "CoinRow", 1);
    Object& copy = tw.world.instantiate(row1);

    std::string original = renderTree(row1, row1);
    // Two instances of the loader agree but for their place...
    EXPECT_EQ(renderTree(row3, row3), original);
    EXPECT_NE(row3.node.localPosition, row1.node.localPosition);
    // ...and a runtime copy agrees with its original, references inside the row following it.
    EXPECT_EQ(renderTree(copy, copy), original);
    // These two lines guard the comparisons above. They show that the text really holds a
    // reference into the row and one out of it, so equal texts mean that each copy points to its
    // own row and both share the same caption.
    EXPECT_NE(original.find("target=inside:"), std::string::npos);
    EXPECT_NE(original.find("caption=outside:Distance Text"), std::string::npos);
    // renderTree leaves out the root's position, so it has to be compared separately. The copy's
    // local position is held against the original's position in the world.
    EXPECT_EQ(copy.node.localPosition, row1.node.position());
}

TEST_F(SceneLoaderTest, ReferencesAreWiredBeforeAwakeAndEachComponentWakesOnce) {
    SceneLoadResult result = SceneLoader::load(tw.world, fixtures() / "Level.json");
    ASSERT_TRUE(result.ok) << result.error;
    int probes = 0;
    for (const auto& o : tw.world.objects()) {
        if (auto* p = o->get<SceneProbe>(); p != nullptr) {
            ++probes;
            // For a probe without a target both sides are false, so the line holds for every
            // probe. It fails when a target was wired only after onAwake had run.
            EXPECT_EQ(p->targetSetAtAwake, p->target != nullptr) << o->name;
        }
    }
    // The loop also counts probes on inactive objects, such as the middle coin of "Row Two", which
    // the level switches off. The totals agree only if those wake on loading as well.
    EXPECT_EQ(SceneProbe::awakes, probes);
    // The number covers everything in the world, children and objects of the base included, and
    // not just the entries of the scene's own list.
    EXPECT_EQ(result.objectsCreated, tw.world.objects().size());
}

// --- Buttons --------------------------------------------------------------------------------

TEST_F(SceneLoaderTest, ButtonPressesReachTheirOperationsWithEachArgumentKind) {
    auto file = write("scene.json", withTargets(R"(
        {"name": "None", "button": {"onClick": {"target": "@ui", "operation": "Ping"}}},
        {"name": "Text", "button": {"onClick": {"target": "@ui", "operation": "Say", "arg": "Menu"}}},
        {"name": "Int", "button": {"onClick": {"target": "@ui", "component": "SceneProbe", "operation": "Add", "arg": 12}}},
        {"name": "Widget", "button": {"onClick": {"target": "@ui", "operation": "ShowCaption", "arg": "@label"}}},
        {"name": "Anim", "button": {"onClick": {"target": "@ui", "operation": "HidePanel", "arg": "@panel"}}},
        {"name": "Echo", "button": {"onClick": {"target": "@echo", "component": "SceneProbeEcho", "operation": "Ping"}}},
        {"id": "echo", "components": [{"type": "SceneProbe"}, {"type": "SceneProbeEcho"}]})"));
    SceneLoadResult result = SceneLoader::load(tw.world, file);
    ASSERT_TRUE(result.ok) << result.error;
    Object& panel = byId(tw.world, "Panel");
    // The flag is raised first, so that finding it false after the presses is the work of
    // HidePanel and not its starting value.
    panel.get<Animator>()->setBool("Visible", true);
    auto* ui = byId(tw.world, "UI").get<SceneProbe>();
    for (const char* name : {"None", "Text", "Int", "Widget", "Anim", "Echo"}) {
        auto* b = byId(tw.world, name).get<Button>();
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->bound()) << name;
        b->press();
    }
    // The entries are in the order of the presses. "300" is the text of the object @label, which
    // shows that the argument arrived as the Text widget and not as its id. The press of "Echo" is
    // missing here because it goes to another object.
    EXPECT_EQ(ui->calls, (std::vector<std::string>{"Ping", "Say Menu", "Add 12", "ShowCaption 300",
                                                   "HidePanel Panel"}));
    EXPECT_FALSE(TestWorld::flag(panel, "Visible"));
    // This object is given only an id in the file, and it is found by name because an object
    // without a name takes its id as its name.
    Object& echo = byId(tw.world, "echo");
    EXPECT_EQ(echo.get<SceneProbeEcho>()->pings, 1);
    // Both components of this object offer an operation called Ping. The binding names
    // SceneProbeEcho, so the probe beside it must not have been called.
    EXPECT_TRUE(echo.get<SceneProbe>()->calls.empty());
}

TEST_F(SceneLoaderTest, ButtonInATemplateCallsItsOwnInstance) {
    auto file = write("scene.json", R"({
        "templates": {"Panel": {"id": "panel", "animator": {},
            "children": [{"id": "close", "button": {"onClick": {"target": "@owner", "operation": "HidePanel", "arg": "@panel"}}}]}},
        "objects": [{"id": "owner", "components": [{"type": "SceneProbe"}]},
                    {"id": "a", "name": "A", "template": "Panel"},
                    {"id": "b", "name": "B", "template": "Panel"}]})");
    SceneLoadResult result = SceneLoader::load(tw.world, file);
    ASSERT_TRUE(result.ok) << result.error;
    Object& b = byId(tw.world, "B");
    b.node.child(0)->object().get<Button>()->press();
    // "@panel" is the template's id for its root and is resolved within each instance, even though
    // this instance has the id "b" in the scene. "@owner" isn't in the template, so it is looked
    // up in the scene. Pressing B's button therefore hides B and leaves A alone.
    EXPECT_EQ(byId(tw.world, "owner").get<SceneProbe>()->calls,
              (std::vector<std::string>{"HidePanel B"}));
}

// --- Scenes by name -------------------------------------------------------------------------

TEST_F(SceneLoaderTest, LoadingByNameBetweenFramesReplacesTheSceneButNotKeptObjects) {
    write("First.json",
          R"({"objects": [{"name": "FirstThing", "components": [{"type": "SceneProbe"}]}]})");
    write("Second.json",
          R"({"objects": [{"name": "SecondThing", "children": [{"name": "Inner"}]}]})");
    write("Broken.json", R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})");
    // From here on World::loadScene takes a name, and the registry turns it into a file in this
    // folder. "First" and "Second" aren't in sceneNames(), so that list doesn't limit which names
    // can be loaded.
    SceneRegistry::installLoader(tw.world, dir());
    Object& keeper = tw.object("Keeper");
    keeper.keepAcrossScenes = true;
    tw.wake();

    tw.world.loadScene("First");
    tw.step();
    EXPECT_EQ(tw.world.currentScene(), "First");
    ASSERT_NE(tw.world.find("FirstThing"), nullptr);
    EXPECT_EQ(SceneProbe::awakes, 1);

    // The request waits for the end of the frame; the old scene runs the whole frame.
    tw.world.loadScene("Second");
    EXPECT_NE(tw.world.find("FirstThing"), nullptr);
    tw.step();
    EXPECT_EQ(tw.world.currentScene(), "Second");
    EXPECT_EQ(tw.world.find("FirstThing"), nullptr);
    ASSERT_NE(tw.world.find("Inner"), nullptr);
    EXPECT_EQ(tw.world.find("Keeper"), &keeper);
    // The three are the kept object, "SecondThing" and its child "Inner".
    EXPECT_EQ(tw.world.objects().size(), 3u);

    // A scene that fails leaves only the kept objects, and says why.
    tw.world.loadScene("Broken");
    tw.step();
    // The old scene is already gone when the new file turns out to be broken, so a failed change
    // of scene doesn't bring it back. This differs from calling SceneLoader::load directly, which
    // leaves the world as it was.
    ASSERT_EQ(tw.world.objects().size(), 1u);
    EXPECT_EQ(tw.world.objects().front().get(), &keeper);
    EXPECT_TRUE(Log::contains("unknown component type \"Nope\""));
    EXPECT_TRUE(Log::contains("Broken.json: /objects/0/components/0/type"));
    // The name of the current scene changes only when a load succeeds. After the failure it still
    // says "Second", although the objects of that scene are gone.
    EXPECT_EQ(tw.world.currentScene(), "Second");

    // A path-like name is refused, not followed.
    tw.world.loadScene("../scenes/First");
    tw.step();
    EXPECT_EQ(tw.world.objects().size(), 1u);
    EXPECT_TRUE(Log::contains("\"../scenes/First\" is neither a scene name"));
}

TEST(SceneRegistry, MapsPlainNamesAndRejectsPathLikeOnes) {
    SceneRegistry registry("/game/scenes");
    // The folder "/game/scenes" isn't created by this test, so a plain name is turned into a path
    // without asking whether the file is there. A missing file is reported later, by the loader.
    for (const std::string& name : SceneRegistry::sceneNames()) {
        auto file = registry.resolve(name);
        ASSERT_TRUE(file.has_value()) << name;
        EXPECT_EQ(*file, std::filesystem::path("/game/scenes") / (name + ".json"));
    }
    EXPECT_EQ(SceneRegistry::sceneNames(),
              (std::vector<std::string>{"Menu", "Shop", "GamePlay", "GamePlay02", "GamePlay03"}));
    // The names cover an empty string, dots, both kinds of slash, a space, a leading dash, a
    // tilde, an extension, a drive-like colon and a line break at the end. The last one catches a
    // pattern match that ignores a final newline.
    for (const char* bad : {"", "..", ".", "../Menu", "Menu/../../x", "/etc/passwd", "a/b", "a\\b",
                            "Me nu", "-rf", "~", "Menu.json", "C:Menu", "Menu\n"}) {
        // The text is new for each name, so a message left over from the one before can't make the
        // next check pass.
        std::string error;
        EXPECT_FALSE(registry.resolve(bad, &error).has_value()) << bad;
        EXPECT_NE(error.find("is neither a scene name"), std::string::npos) << bad;
    }
}

TEST(SceneRegistry, TakesAnExistingJsonFileAsItIs) {
    SceneRegistry registry("/game/scenes");
    auto level = fixtures() / "Level.json";
    EXPECT_EQ(registry.resolve(level.string()), level);
    // A file that exists but is no scene file is not a way around the name rule.
    auto notJson = std::filesystem::path(DEEPDASH_SOURCE_DIR) / "CMakeLists.txt";
    // CMakeLists.txt exists, so its extension must be the reason for the refusal. A path to
    // nothing would also be refused and would prove less.
    EXPECT_FALSE(registry.resolve(notJson.string()).has_value());
}

}  // namespace
}  // namespace dd
