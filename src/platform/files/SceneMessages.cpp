// Messages about scene files: pointers, renderings of values, lists of names and suggestions.
#include "platform/files/SceneMessages.h"

#include <algorithm>

namespace dd::scene {

std::string childPointer(const std::string& pointer, std::string_view key) {
    std::string out = pointer;
    out += '/';
    for (char c : key) {
        if (c == '~') {
            out += "~0";
        } else if (c == '/') {
            out += "~1";
        } else {
            out += c;
        }
    }
    return out;
}

std::string childPointer(const std::string& pointer, std::size_t index) {
    return pointer + "/" + std::to_string(index);
}

std::string describeJson(const Json& value) {
    switch (value.type()) {
        case Json::value_t::object:
            return "an object";
        case Json::value_t::array:
            if (value.empty()) {
                return "an empty list";
            }
            if (value.size() > 8) {
                return "a list of " + std::to_string(value.size());
            }
            break;
        case Json::value_t::null:
            return "null";
        default:
            break;
    }
    std::string text = value.dump();
    if (text.size() > 40) {
        text = text.substr(0, 37) + "...";
    }
    return text;
}

void report(std::vector<SceneProblem>& problems, const Document* doc, std::string pointer,
            std::string message) {
    problems.push_back(
        {doc != nullptr ? doc->display : std::string(), std::move(pointer), std::move(message)});
}

std::string joinNames(const std::vector<std::string>& names) {
    constexpr std::size_t kShown = 12;
    std::string out;
    for (std::size_t i = 0; i < names.size() && i < kShown; ++i) {
        if (i > 0) {
            out += ", ";
        }
        out += names[i];
    }
    if (names.size() > kShown) {
        out += ", ...";
    }
    return out;
}

std::string suggest(std::string_view written, const std::vector<std::string>& names) {
    // Edit distance, small enough to run over every name in a message.
    auto distance = [](std::string_view a, std::string_view b) {
        std::vector<std::size_t> row(b.size() + 1);
        for (std::size_t j = 0; j <= b.size(); ++j) {
            row[j] = j;
        }
        for (std::size_t i = 1; i <= a.size(); ++i) {
            std::size_t diagonal = row[0];
            row[0] = i;
            for (std::size_t j = 1; j <= b.size(); ++j) {
                std::size_t above = row[j];
                std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
                row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + cost});
                diagonal = above;
            }
        }
        return row[b.size()];
    };
    constexpr std::size_t kLongestCompared = 64;
    if (written.size() > kLongestCompared) {
        return {};
    }
    std::size_t best = std::max<std::size_t>(1, written.size() / 3) + 1;
    const std::string* pick = nullptr;
    for (const std::string& name : names) {
        if (name.size() > kLongestCompared) {
            continue;
        }
        std::size_t d = distance(written, name);
        if (d < best) {
            best = d;
            pick = &name;
        }
    }
    return pick != nullptr ? " (did you mean \"" + *pick + "\"?)" : std::string();
}

std::string namesOrSuggestion(std::string_view written, const std::vector<std::string>& names,
                              const std::string& listLabel) {
    std::string hint = suggest(written, names);
    if (!hint.empty()) {
        return hint;
    }
    return names.empty() ? std::string() : " (" + listLabel + ": " + joinNames(names) + ")";
}

}  // namespace dd::scene
