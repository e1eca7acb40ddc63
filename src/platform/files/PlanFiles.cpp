// Reading a scene file and its chain of base files: each parsed, its templates noted and its
// objects read in order, bases first.
#include "platform/files/Planner.h"

#include "platform/files/JsonReader.h"

#include <algorithm>
#include <fstream>
#include <system_error>

namespace dd::scene {

// A file, read because it is the scene (from == null) or the base of `from`.
void Planner::file(const fs::path& path, const Document* from, const std::string& pointer) {
    // The display name is the path as written, tidied by text alone, and is what messages show.
    // The canonical form below resolves symbolic links and ".." on disk, so two spellings of one
    // file compare equal in the cycle check. If the disk lookup fails, the tidied path stands in
    // for it.
    std::string display = path.lexically_normal().generic_string();
    std::error_code ec;
    fs::path canonical = fs::weakly_canonical(path, ec);
    if (ec) {
        canonical = path.lexically_normal();
    }
    // chain_ holds just the files whose reading has not finished, so this limits nesting and not
    // the number of bases. Ten bases in one list add one level, since each is popped before the
    // next starts.
    if (from != nullptr && chain_.size() >= kMaxBaseChain) {
        report(problems_, from, pointer,
               "base files nested more than " + std::to_string(kMaxBaseChain) +
                   " deep (a scene, its base, the base's base ...)");
        return;
    }
    // A file is a cycle when it is still being read further up. With a.json based on b.json based
    // on a.json, chain_ is [a, b], the search finds a, and the message reads "a.json -> b.json ->
    // a.json". A base reached twice through different branches is no cycle, because the first
    // reading was popped; it is read again.
    if (from != nullptr) {
        auto again = std::find(chain_.begin(), chain_.end(), canonical);
        if (again != chain_.end()) {
            std::string cycle;
            for (auto it = again; it != chain_.end(); ++it) {
                cycle += chainNames_[static_cast<std::size_t>(it - chain_.begin())] + " -> ";
            }
            report(problems_, from, pointer, "base files form a cycle: " + cycle + display);
            return;
        }
    }
    std::string text;
    if (!readFile(path, text)) {
        if (from != nullptr) {
            // The pointer leads back to the string inside the file that named this base, so the
            // message can quote what was written next to the path that was tried.
            report(problems_, from, pointer,
                   "base file \"" + shown(plainString(from->json[Json::json_pointer(pointer)])) +
                       "\" not found (looked for " + display + ")");
        } else {
            // No Document exists for the scene yet, since parsed() creates it, so the problem is
            // filed under the display name.
            report(problems_, display, "", "cannot read the scene file");
        }
        return;
    }
    // Pushed once the file has been read, and popped after parsed() returns, however that ended.
    // The two lists must change together: the cycle message uses a position in chain_ to index
    // chainNames_.
    chain_.push_back(canonical);
    chainNames_.push_back(display);
    parsed(text, path, display);
    chain_.pop_back();
    chainNames_.pop_back();
}

// Plans text already in memory as if it had been read from path. The path still matters: bases are
// found relative to its folder, and a base that leads back to it is caught as a cycle because it
// is on the chain.
void Planner::text(std::string_view text, const fs::path& path) {
    std::error_code ec;
    fs::path canonical = fs::weakly_canonical(path, ec);
    std::string display = path.lexically_normal().generic_string();
    chain_.push_back(ec ? path.lexically_normal() : canonical);
    chainNames_.push_back(display);
    parsed(text, path, display);
    chain_.pop_back();
    chainNames_.pop_back();
}

bool Planner::readFile(const fs::path& path, std::string& out) {
    std::error_code ec;
    // Missing paths, directories and devices all stop here, before the stream is opened. With the
    // error code passed, a failed query gives false and does not throw.
    if (!fs::is_regular_file(path, ec)) {
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    // A file past the size limit is read only far enough to be refused for it.
    std::uintmax_t size = fs::file_size(path, ec);
    // One byte over the limit is enough for parsed() to see that the text is too long and refuse
    // it, without loading the rest. The same bound is used when the size cannot be found.
    std::size_t want =
        ec || size > kMaxFileBytes ? kMaxFileBytes + 1 : static_cast<std::size_t>(size);
    out.resize(want);
    in.read(out.data(), static_cast<std::streamsize>(want));
    // Drops the unread tail when fewer bytes arrived than were asked for, so no padding zeros
    // reach the parser.
    out.resize(static_cast<std::size_t>(in.gcount()));
    return true;
}

std::string Planner::plainString(const Json& j) {
    return j.is_string() ? j.get<std::string>() : describeJson(j);
}

std::string Planner::lineColumn(std::string_view text, std::size_t byte) {
    // nlohmann counts the byte it stopped at from 1.
    std::size_t end = std::min(byte > 0 ? byte - 1 : 0, text.size());
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

void Planner::parsed(std::string_view text, const fs::path& path, const std::string& display) {
    // The document is added before any check so that problems can refer to it even when it is
    // refused. Nested bases append more documents while doc is in use, and planned values keep
    // pointers into it, so the container must not move its elements as it grows.
    Document& doc = plan_.documents.emplace_back();
    doc.display = display;
    if (text.size() > kMaxFileBytes) {
        report(problems_, &doc, "",
               "the file is larger than " + std::to_string(kMaxFileBytes >> 20) +
                   " MB; no scene is that large");
        return;
    }
    JsonFailure failure;
    if (!readJson(text, doc.json, failure)) {
        // A failure without a place in the text is a limit, not a syntax error.
        std::string message =
            failure.byte > 0
                ? "malformed JSON at " + lineColumn(text, failure.byte) + ": " + failure.message
                : failure.message;
        report(problems_, &doc, failure.pointer, std::move(message));
        return;
    }
    const Json& root = doc.json;
    if (!root.is_object()) {
        report(problems_, &doc, "",
               "expected an object with \"objects\" (and optionally \"base\", \"templates\"), "
               "got " +
                   describeJson(root));
        return;
    }
    // Unknown keys are reported but do not stop the reading; the known ones are still planned.
    for (const auto& [key, value] : root.items()) {
        if (key != "base" && key != "templates" && key != "objects") {
            report(problems_, &doc, childPointer("", key),
                   "unknown key \"" + shown(key) + "\"; expected base, templates or objects");
        }
    }
    if (root.contains("base")) {
        // One base file, or a list of them read in turn (their objects in that order).
        const Json& bases = root["base"];
        // An empty list counts as a single value, so it fails the string check below and is
        // reported at "/base".
        const bool list = bases.is_array() && !bases.empty();
        const std::size_t count = list ? bases.size() : 1;
        for (std::size_t i = 0; i < count; ++i) {
            const Json& base = list ? bases[i] : bases;
            const std::string pointer = list ? "/base/" + std::to_string(i) : "/base";
            // Only scene files are read as bases, so a scene cannot make the loader read others.
            if (!base.is_string() || fs::path(base.get<std::string>()).extension() != ".json") {
                report(problems_, &doc, pointer,
                       "expected the path of a .json base file, got " + describeJson(base));
            } else {
                // A relative base is looked up from the folder of the file that names it, not from
                // the working directory. The call reads that base completely, its own bases
                // included, before the next one begins.
                file(path.parent_path() / base.get<std::string>(), &doc, pointer);
            }
        }
    }
    // Taken after the bases, which leave level_ at their own numbers. A scene with bases a and b,
    // neither having bases, gives a level 1, b level 2 and the scene level 3. entry() lets a
    // higher level override objects of a lower one, so b may also change objects of a.
    level_ = ++levels_;
    if (root.contains("templates")) {
        const Json& templates = root["templates"];
        if (!templates.is_object()) {
            report(problems_, &doc, "/templates",
                   "expected an object of named templates, got " + describeJson(templates));
        } else {
            for (const auto& [name, def] : templates.items()) {
                std::string pointer = childPointer("/templates", name);
                if (!def.is_object()) {
                    report(problems_, &doc, pointer,
                           "expected a template object, got " + describeJson(def));
                    continue;
                }
                // A template of the same name replaces the earlier one whole; nothing is merged.
                // Objects of the base files were expanded before this point, so they keep the
                // base's definition, while this file's objects use the new one.
                templates_[name] = TemplateDef{&def, &doc, pointer};
            }
        }
    }
    if (root.contains("objects")) {
        const Json& objects = root["objects"];
        if (!objects.is_array()) {
            report(problems_, &doc, "/objects",
                   "expected a list of objects, got " + describeJson(objects));
        } else {
            for (std::size_t i = 0; i < objects.size(); ++i) {
                entry(objects[i], &doc, childPointer("/objects", i), -1, nullptr);
            }
        }
    }
}

int Plan::lookup(const Scope* scope, std::string_view id) const {
    // Inside an instance "row3", the id "coin1" is first looked up as a local name and becomes
    // "row3/coin1". A name the scope does not hold is tried unchanged as a full id, so template
    // text can also refer to objects outside it. The result is -1 when neither exists.
    std::string_view full = id;
    if (scope != nullptr) {
        auto local = scope->local.find(id);
        if (local != scope->local.end()) {
            full = local->second;
        }
    }
    auto it = ids.find(full);
    return it == ids.end() ? -1 : it->second;
}

void planFile(const fs::path& file, Plan& plan, std::vector<SceneProblem>& problems) {
    // Each call gets a fresh Planner, so levels, templates and component budgets start from
    // nothing.
    Planner(plan, problems).file(file, nullptr);
}

void planText(std::string_view text, const fs::path& file, Plan& plan,
              std::vector<SceneProblem>& problems) {
    Planner(plan, problems).text(text, file);
}
}  // namespace dd::scene
