// A scene file as read: its JSON, and values tagged with their file, pointer and scope, so that
// every problem found later can say where it stands.
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dd::scene {

// Key order is kept so that problems are reported in the order an author reads the file.
using Json = nlohmann::ordered_json;

struct Document {
    std::string display;  // the path as shown in messages
    Json json;
};

// The ids of one template instance by the names its template text uses for them.
struct Scope {
    std::string prefix;  // the instance's full id
    std::map<std::string, std::string, std::less<>> local;
};

// A value as written: its JSON, where it stands, and the scope its "@id" texts refer into
// (null for the file level, where ids are the full ids).
struct Value {
    const Json* json = nullptr;
    const Document* doc = nullptr;
    std::string pointer;
    const Scope* scope = nullptr;
};

using Keyed = std::vector<std::pair<std::string, Value>>;

}  // namespace dd::scene
