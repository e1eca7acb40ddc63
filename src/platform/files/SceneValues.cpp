// Scene values by kind, each checked against what its field can hold.
#include "platform/files/SceneValues.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "platform/files/Describe.h"
#include "platform/files/SceneMessages.h"
#include "platform/files/ScenePlan.h"

namespace dd::scene {

// Converts the JSON values of a scene into C++ values and records a problem for each one that does
// not fit. A Value carries its JSON with its document, pointer and scope, and stepping down to a
// member or element extends the pointer, so a problem names the exact place. A reader writes its
// result and returns true, or reports through one shared path and returns false. Vectors and list
// colours go through the list reader, which passes each element to the plain number reader, so
// finiteness and float range are checked in one spot.
std::string withArticle(const std::string& name) {
    bool vowel = !name.empty() && std::string("AEIOUaeiou").find(name[0]) != std::string::npos;
    return (vowel ? "an " : "a ") + name;
}

// Expects an object that holds the key: the lookup itself reports nothing.
Value child(const Value& v, std::string_view key) {
    return Value{&(*v.json)[std::string(key)], v.doc, scene::childPointer(v.pointer, key), v.scope};
}

// The index must be below the array's size; numbers() keeps to this by looping up to j.size().
Value element(const Value& v, std::size_t i) {
    return Value{&(*v.json)[i], v.doc, scene::childPointer(v.pointer, i), v.scope};
}

void ValueReader::problem(const Value& at, std::string message) {
    scene::report(problems_, at, std::move(message));
}

// The result is false whatever the input, so a reader can report and fail in a single return
// statement.
bool ValueReader::expected(const Value& at, const std::string& what) {
    problem(at, "expected " + what + ", got " + scene::describeJson(*at.json));
    return false;
}

namespace {

// %g keeps six significant digits and drops trailing zeros, so 10.0 shows as 10 and 0.5 as 0.5.
// The longest result fits the buffer with room to spare.
std::string shownNumber(double x) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", x);
    return std::string(buffer);
}

// "a number from 0 to 10", "an integer of 1 or more": what a field's limits let through.
std::string within(const char* kind, const FieldLimits& limits) {
    // An infinite limit means that side is open: min 1 with an infinite max reads "of 1 or more".
    if (std::isinf(limits.max)) {
        return std::string(kind) + " of " + shownNumber(limits.min) + " or more";
    }
    if (std::isinf(limits.min)) {
        return std::string(kind) + " of " + shownNumber(limits.max) + " or less";
    }
    return std::string(kind) + " from " + shownNumber(limits.min) + " to " +
           shownNumber(limits.max);
}

}  // namespace

bool ValueReader::number(const Value& v, float& out, const FieldLimits* limits) {
    if (!v.json->is_number()) {
        return expected(v, "a number");
    }
    double d = v.json->get<double>();
    // Tested while still a double, because casting a value beyond float's range is undefined; 1e39
    // stops here.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
        return expected(v, "a number that fits a 32-bit float");
    }
    // Both ends are allowed, so 10 passes a max of 10. The double is compared, before the cast to
    // float can round it.
    if (limits != nullptr && (d < limits->min || d > limits->max)) {
        return expected(v, within("a number", *limits));
    }
    out = static_cast<float>(d);
    return true;
}

bool ValueReader::integer(const Value& v, int& out, const FieldLimits* limits) {
    const Json& j = *v.json;
    std::int64_t i = 0;
    // The JSON library counts unsigned values as integers too, so they are taken first; a value
    // above the int64 range would otherwise be converted wrongly. 3000000000 is refused here, and
    // 2.0, stored as a float, falls through to the last branch.
    if (j.is_number_unsigned()) {
        auto u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
            return expected(v, "a 32-bit integer");
        }
        i = static_cast<std::int64_t>(u);
    } else if (j.is_number_integer()) {
        i = j.get<std::int64_t>();
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) {
            return expected(v, "a 32-bit integer");
        }
    } else {
        return expected(v, "an integer");
    }
    // A double holds every 32-bit integer exactly, so this comparison loses nothing.
    if (limits != nullptr &&
        (static_cast<double>(i) < limits->min || static_cast<double>(i) > limits->max)) {
        return expected(v, within("an integer", *limits));
    }
    out = static_cast<int>(i);
    return true;
}

bool ValueReader::boolean(const Value& v, bool& out) {
    if (!v.json->is_boolean()) {
        return expected(v, "true or false");
    }
    out = v.json->get<bool>();
    return true;
}

bool ValueReader::text(const Value& v, std::string& out) {
    if (!v.json->is_string()) {
        return expected(v, "a text");
    }
    // The limit counts bytes, not characters: a two-byte UTF-8 letter counts twice. Reading by
    // reference avoids copying a text that is about to be refused.
    if (v.json->get_ref<const std::string&>().size() > kMaxTextBytes) {
        return expected(v, "a text of at most " + std::to_string(kMaxTextBytes) + " bytes");
    }
    out = v.json->get<std::string>();
    return true;
}

bool ValueReader::numbers(const Value& v, std::size_t minCount, std::size_t maxCount, float* out,
                          const std::string& what, const FieldLimits* limits) {
    const Json& j = *v.json;
    // Must come before the loop, since the caller's array need only have room for maxCount floats.
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount) {
        return expected(v, what);
    }
    for (std::size_t i = 0; i < j.size(); ++i) {
        // The first bad element ends the read with the earlier ones already written. The vector
        // and colour readers pass a local array, so their own result stays unchanged on failure.
        if (!number(element(v, i), out[i], limits)) {
            return false;
        }
    }
    return true;
}

bool ValueReader::vec2(const Value& v, Vec2& out, const FieldLimits* limits) {
    float f[2] = {};
    if (!numbers(v, 2, 2, f, "[x, y]", limits)) {
        return false;
    }
    out = {f[0], f[1]};
    return true;
}

bool ValueReader::vec3(const Value& v, Vec3& out, float z, const FieldLimits* limits) {
    // Only the elements present are overwritten, so [1, 2] read with z = 5 gives (1, 2, 5).
    float f[3] = {0.0f, 0.0f, z};
    if (!numbers(v, 2, 3, f, "[x, y] or [x, y, z]", limits)) {
        return false;
    }
    out = {f[0], f[1], f[2]};
    return true;
}

bool ValueReader::color(const Value& v, Color& out) {
    const Json& j = *v.json;
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        auto hex = [](char c) {
            if (c >= '0' && c <= '9') {
                return c - '0';
            }
            if (c >= 'a' && c <= 'f') {
                return c - 'a' + 10;
            }
            if (c >= 'A' && c <= 'F') {
                return c - 'A' + 10;
            }
            return -1;
        };
        // Seven characters are '#' and three pairs, nine are '#' and four. Both lengths are odd,
        // so s[i + 1] below stays inside the text.
        bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#';
        float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        // Positions 1, 3, 5 and 7 map to channels 0 to 3 through i / 2. "#ff8000" gives 1, 128 /
        // 255 (about 0.502) and 0, and alpha keeps its initial 1.
        for (std::size_t i = 1; ok && i < s.size(); i += 2) {
            int hi = hex(s[i]);
            int lo = hex(s[i + 1]);
            // A bad digit ends the loop; the channel computed from it is dropped, as the result is
            // set only when ok holds.
            ok = hi >= 0 && lo >= 0;
            channels[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        if (!ok) {
            return expected(v, "a colour \"#rrggbb\" or \"#rrggbbaa\"");
        }
        out = {channels[0], channels[1], channels[2], channels[3]};
        return true;
    }
    const char* what = "a colour [r, g, b] or [r, g, b, a] with values from 0 to 1, or \"#rrggbb\"";
    float f[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    if (!j.is_array() || !numbers(v, 3, 4, f, what)) {
        // For an array, numbers() has already recorded the problem, so reporting again would list
        // it twice.
        return j.is_array() ? false : expected(v, what);
    }
    // The range is checked here and not through limits, so the problem points at the whole colour
    // and describes its accepted forms.
    for (float c : f) {
        if (c < 0.0f || c > 1.0f) {
            return expected(v, what);
        }
    }
    out = {f[0], f[1], f[2], f[3]};
    return true;
}

bool ValueReader::enumeration(const Value& v, const EnumInfo& info, int& out) {
    std::vector<std::string> names;
    for (const auto& [name, value] : info.values) {
        // The type test comes first because get_ref throws on a value that is not a string.
        if (v.json->is_string() && v.json->get_ref<const std::string&>() == name) {
            out = value;
            return true;
        }
        names.push_back(name);
    }
    // Reached by unknown names and by values that are no string; by now the loop has gathered
    // every allowed name for the message.
    return expected(v, std::string("one of ") + info.typeName + " " + scene::joinNames(names));
}

}  // namespace dd::scene
