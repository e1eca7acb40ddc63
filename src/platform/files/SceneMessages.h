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

std::string childPointer(const std::string& pointer, std::string_view key);
std::string childPointer(const std::string& pointer, std::size_t index);
// A short rendering of a JSON value for "got ..." in messages.
std::string describeJson(const Json& value);
void report(std::vector<SceneProblem>& problems, const Document* doc, std::string pointer,
            std::string message);
inline void report(std::vector<SceneProblem>& problems, const Value& at, std::string message) {
    report(problems, at.doc, at.pointer, std::move(message));
}
// "a, b, c" from a list of names, cut short when long (log lines are limited).
std::string joinNames(const std::vector<std::string>& names);
// " (did you mean \"position\"?)" when one of the names is a likely misspelling's target, else "".
std::string suggest(std::string_view written, const std::vector<std::string>& names);
// A list of names, or the one it probably meant: for messages about an unknown name.
std::string namesOrSuggestion(std::string_view written, const std::vector<std::string>& names,
                              const std::string& listLabel);

}  // namespace dd::scene
