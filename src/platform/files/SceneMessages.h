// Messages about scene files: JSON pointers, short renderings of values, lists of names and
// suggestions for misspellings, and the one function that records a problem.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/files/SceneJson.h"
#include "platform/files/SceneLoader.h"

namespace dd::scene {

// A list of problems stops growing at this many; the last entry then counts the rest.
constexpr std::size_t kMaxProblems = 100;
// Texts of a file (keys, names, values) are shown in messages cut to this many bytes.
constexpr std::size_t kShownText = 48;
// Limits on what a problem may hold, whatever the file says.
constexpr std::size_t kMaxPointerText = 1024;
constexpr std::size_t kMaxMessageText = 512;

// A pointer to a key or an element; a long key is cut (the pointer is for reading, not lookup).
std::string childPointer(const std::string& pointer, std::string_view key);
std::string childPointer(const std::string& pointer, std::size_t index);
// A short rendering of a JSON value for "got ..." in messages; never walks deep or long values.
std::string describeJson(const Json& value);
// A text of the file as it may stand in a message: cut to kShownText bytes (at a character
// boundary) and with control characters written as escapes, so it cannot forge a line.
std::string shown(std::string_view text);
// Control characters written as escapes, and cut to `limit` bytes.
std::string printable(std::string_view text, std::size_t limit);
// Whether the next problem recorded is listed with its message, or only counted: a message that
// names the known choices (templates, ids, fields) is worth composing only when it is listed, so
// a file of countless such problems loads in time linear in its size.
inline bool listing(const std::vector<SceneProblem>& problems) {
    return problems.size() < kMaxProblems;
}
// A message names the choices (or suggests one of them) only when there are at most this many;
// a misspelling among thousands of templates is told how many there are instead.
constexpr std::size_t kMostChoicesNamed = 1024;
// Records a problem; past kMaxProblems only the count of the rest grows.
void report(std::vector<SceneProblem>& problems, const std::string& file, std::string pointer,
            std::string message);
void report(std::vector<SceneProblem>& problems, const Document* doc, std::string pointer,
            std::string message);
inline void report(std::vector<SceneProblem>& problems, const Value& at, std::string message) {
    report(problems, at.doc, at.pointer, std::move(message));
}
// "a, b, c" from a list of names, cut short when long (log lines are limited).
std::string joinNames(const std::vector<std::string>& names);
// The names joinNames and suggest have looked through so far in this process (what a file of
// countless misspellings costs to report).
std::size_t namesWeighed();
// " (did you mean \"position\"?)" when one of the names is a likely misspelling's target, else "".
std::string suggest(std::string_view written, const std::vector<std::string>& names);
// A list of names, or the one it probably meant: for messages about an unknown name.
std::string namesOrSuggestion(std::string_view written, const std::vector<std::string>& names,
                              const std::string& listLabel);

}  // namespace dd::scene
