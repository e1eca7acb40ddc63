// Messages about scene files: pointers, renderings of values, lists of names and suggestions.
#include "platform/files/SceneMessages.h"

#include <algorithm>

namespace dd::scene {

namespace {

// The length of the longest prefix of `text` of at most `limit` bytes that ends at a character
// boundary of UTF-8.
std::size_t cutAt(std::string_view text, std::size_t limit) {
    // This early return also keeps text[n] below in range: from here on, limit is less than the
    // size.
    if (text.size() <= limit) {
        return text.size();
    }
    std::size_t n = limit;
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut moves back until text[n]
    // starts one. With "é" (C3 A9) and a limit of 1, text[1] is a continuation byte, n drops to 0
    // and the whole character is left out.
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) {
        --n;
    }
    return n;
}

void appendEscaped(std::string& out, char c) {
    static const char* kHex = "0123456789abcdef";
    switch (c) {
        case '\n':
            out += "\\n";
            return;
        case '\r':
            out += "\\r";
            return;
        case '\t':
            out += "\\t";
            return;
        default:
            break;
    }
    // Where char is signed, a UTF-8 byte would be negative, pass the test below 0x20 and be
    // escaped by mistake.
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) {
        out += "\\u00";
        out += kHex[u >> 4];
        out += kHex[u & 0xF];
        return;
    }
    out += c;
}

// A rendering of a value like its JSON text, stopping once `out` passes `limit` bytes.
void render(const Json& value, std::string& out, std::size_t limit) {
    // The limit is tested before writing, so `out` may end somewhat longer than it; the caller
    // cuts the rest. Each nested list or object writes its bracket before going deeper, which also
    // bounds the recursion by the limit.
    if (out.size() > limit) {
        return;
    }
    switch (value.type()) {
        case Json::value_t::array: {
            out += '[';
            bool first = true;
            for (const Json& e : value) {
                if (out.size() > limit) {
                    return;
                }
                if (!first) {
                    out += ',';
                }
                first = false;
                render(e, out, limit);
            }
            out += ']';
            return;
        }
        case Json::value_t::object: {
            out += '{';
            bool first = true;
            for (const auto& [k, e] : value.items()) {
                if (out.size() > limit) {
                    return;
                }
                if (!first) {
                    out += ',';
                }
                first = false;
                // The key is cut before it is copied, then wrapped as a JSON string so that the
                // string case below quotes and escapes it.
                render(Json(std::string(k.substr(0, cutAt(k, limit)))), out, limit);
                out += ':';
                render(e, out, limit);
            }
            out += '}';
            return;
        }
        case Json::value_t::string: {
            const auto& s = value.get_ref<const std::string&>();
            Json cut = s.substr(0, cutAt(s, limit));
            // With the replace handler, bytes that are not valid UTF-8 become the replacement
            // character; the default handler would throw from inside a message.
            out += cut.dump(-1, ' ', false, Json::error_handler_t::replace);
            return;
        }
        default:
            out += value.dump(-1, ' ', false, Json::error_handler_t::replace);
            return;
    }
}

}  // namespace

std::string childPointer(const std::string& pointer, std::string_view key) {
    std::string out = pointer;
    out += '/';
    // The cut is measured on the key before escaping, so the pairs "~0" and "~1" are not split. A
    // key "a/b" under "/objects/3" gives "/objects/3/a~1b".
    std::size_t n = cutAt(key, kShownText);
    for (char c : key.substr(0, n)) {
        if (c == '~') {
            out += "~0";
        } else if (c == '/') {
            out += "~1";
        } else {
            out += c;
        }
    }
    if (n < key.size()) {
        out += "...";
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
    constexpr std::size_t kShown = 40;
    std::string text;
    render(value, text, kShown);
    if (text.size() > kShown) {
        // 37 bytes and the three dots make 40 at most, so printable() with the same limit does not
        // cut the text again.
        text = text.substr(0, cutAt(text, kShown - 3)) + "...";
    }
    return printable(text, kShown);
}

// The limit counts bytes of the input, not of the result: escapes and the closing dots can make
// the returned text longer.
std::string printable(std::string_view text, std::size_t limit) {
    std::string out;
    std::size_t n = cutAt(text, limit);
    out.reserve(n + 8);
    for (char c : text.substr(0, n)) {
        appendEscaped(out, c);
    }
    if (n < text.size()) {
        out += "...";
    }
    return out;
}

std::string shown(std::string_view text) {
    return printable(text, kShownText);
}

void report(std::vector<SceneProblem>& problems, const std::string& file, std::string pointer,
            std::string message) {
    // The first 100 problems are stored whole. The 101st adds one summary entry, and later ones
    // only update it, so the list ends at 101 entries. After 103 reports the last one reads "and 3
    // more problems (only the first 100 are listed)".
    if (problems.size() >= kMaxProblems) {
        if (problems.size() == kMaxProblems) {
            problems.push_back({printable(file, kMaxPointerText), "", ""});
        }
        SceneProblem& rest = problems.back();
        ++rest.more;
        rest.message = "and " + std::to_string(rest.more) + " more problem" +
                       (rest.more == 1 ? "" : "s") + " (only the first " +
                       std::to_string(kMaxProblems) + " are listed)";
        return;
    }
    problems.push_back({printable(file, kMaxPointerText), printable(pointer, kMaxPointerText),
                        printable(message, kMaxMessageText)});
}

void report(std::vector<SceneProblem>& problems, const Document* doc, std::string pointer,
            std::string message) {
    report(problems, doc != nullptr ? doc->display : std::string(), std::move(pointer),
           std::move(message));
}

namespace {
// One plain counter for the process, not reset here. It grows by the full size of a list, though
// joinNames writes at most 12 of its names.
std::size_t weighed = 0;
}  // namespace

std::size_t namesWeighed() {
    return weighed;
}

std::string joinNames(const std::vector<std::string>& names) {
    weighed += names.size();
    constexpr std::size_t kShown = 12;
    std::string out;
    for (std::size_t i = 0; i < names.size() && i < kShown; ++i) {
        if (i > 0) {
            out += ", ";
        }
        out += shown(names[i]);
    }
    if (names.size() > kShown) {
        out += ", ...";
    }
    return out;
}

std::string suggest(std::string_view written, const std::vector<std::string>& names) {
    if (names.size() > kMostChoicesNamed) {
        return {};
    }
    weighed += names.size();
    // Edit distance, small enough to run over every name in a message.
    auto distance = [](std::string_view a, std::string_view b) {
        // One row of the edit distance table: row[j] is the distance from the first i bytes of `a`
        // to the first j bytes of `b`. `diagonal` holds the previous row's value at j - 1, which
        // has already been overwritten.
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
    // Starts one above the largest distance accepted, a third of the written length but at least
    // 1. "positon" has 7 bytes, so distances up to 2 pass, and "position" is found at 1. The
    // strict comparison below lets the earliest name win a tie.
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
    return pick != nullptr ? " (did you mean \"" + shown(*pick) + "\"?)" : std::string();
}

std::string namesOrSuggestion(std::string_view written, const std::vector<std::string>& names,
                              const std::string& listLabel) {
    // The list is written only when no single name is close enough; with no names at all the
    // result is empty.
    std::string hint = suggest(written, names);
    if (!hint.empty()) {
        return hint;
    }
    return names.empty() ? std::string() : " (" + listLabel + ": " + joinNames(names) + ")";
}

}  // namespace dd::scene
