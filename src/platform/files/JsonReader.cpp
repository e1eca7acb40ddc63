// The JSON reader: the library's event parser feeding a document built here, so depth is
// bounded, duplicate keys cost no search, and an error knows the pointer where it happened.
#include "platform/files/JsonReader.h"

#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/files/SceneMessages.h"

namespace dd::scene {

namespace {

class DocumentBuilder {
  public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    DocumentBuilder(Json& root, JsonFailure& failure) : root_(root), failure_(failure) {}

    bool null() { return put(Json(nullptr)) != nullptr; }
    bool boolean(bool b) { return put(Json(b)) != nullptr; }
    bool number_integer(number_integer_t n) { return put(Json(n)) != nullptr; }
    bool number_unsigned(number_unsigned_t n) { return put(Json(n)) != nullptr; }
    bool number_float(number_float_t n, const string_t&) { return put(Json(n)) != nullptr; }
    bool string(string_t& s) { return put(Json(std::move(s))) != nullptr; }
    bool binary(binary_t&) { return false; }  // JSON text has no binary values

    bool start_object(std::size_t) { return open(Json::object()); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(string_t& k) {
        frames_.back().key = std::move(k);
        frames_.back().keyed = true;
        return true;
    }

    bool parse_error(std::size_t position, const std::string& token,
                     const nlohmann::detail::exception& e) {
        if (e.id == 406) {
            fail(position, "the number " + shown(token) + " is too large for any number");
            return false;
        }
        // The library's own text starts with its error id (and a position); ours replaces them.
        std::string what = e.what();
        if (what.rfind("[json.exception", 0) == 0) {
            std::size_t close = what.find("] ");
            what = close == std::string::npos ? what : what.substr(close + 2);
            std::size_t colon = what.find(": ");
            if (what.rfind("parse error", 0) == 0 && colon != std::string::npos) {
                what = what.substr(colon + 2);
            }
        }
        fail(position, std::move(what));
        return false;
    }

  private:
    struct Frame {
        Json* value;
        std::size_t count = 0;  // elements so far (arrays)
        std::string key;        // the key whose value comes next (objects)
        bool keyed = false;     // a key was read and its value not yet
        std::unordered_map<std::string, std::size_t> keys;  // index of each key (objects)
    };

    // The pointer of the value being read now.
    std::string pointer() const {
        std::string out;
        for (std::size_t i = 0; i < frames_.size(); ++i) {
            const Frame& f = frames_[i];
            // An open container below this one was counted when it was placed.
            bool inner = i + 1 < frames_.size();
            if (f.value->is_array()) {
                out = childPointer(out, inner ? f.count - 1 : f.count);
            } else if (inner || f.keyed) {
                out = childPointer(out, f.key);
            }
        }
        return out;
    }

    void fail(std::size_t byte, std::string message) {
        failure_.byte = byte;
        failure_.pointer = pointer();
        failure_.message = std::move(message);
    }

    // Places a value where the parser stands; the placed value, or null at the root's end.
    Json* put(Json value) {
        if (frames_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        Frame& f = frames_.back();
        if (f.value->is_array()) {
            f.value->get_ref<Json::array_t&>().push_back(std::move(value));
            ++f.count;
            return &f.value->get_ref<Json::array_t&>().back();
        }
        auto& object = f.value->get_ref<Json::object_t&>();
        f.keyed = false;
        auto [at, added] = f.keys.try_emplace(f.key, object.size());
        if (!added) {
            auto slot = object.begin() + static_cast<std::ptrdiff_t>(at->second);
            slot->second = std::move(value);
            return &slot->second;
        }
        object.emplace_back(f.key, std::move(value));
        return &object.back().second;
    }

    bool open(Json container) {
        if (frames_.size() >= kMaxJsonDepth) {
            fail(0, "values nested more than " + std::to_string(kMaxJsonDepth) + " levels deep");
            return false;
        }
        Json* placed = put(std::move(container));
        // Only the innermost open container grows, so the pointers held here stay valid.
        frames_.push_back(Frame{placed, 0, {}, false, {}});
        return true;
    }

    bool close() {
        frames_.pop_back();
        return true;
    }

    Json& root_;
    JsonFailure& failure_;
    std::vector<Frame> frames_;
};

}  // namespace

bool readJson(std::string_view text, Json& out, JsonFailure& failure) {
    DocumentBuilder builder(out, failure);
    bool ok = Json::sax_parse(text.begin(), text.end(), &builder,
                              nlohmann::json::input_format_t::json, true, true);
    if (!ok) {
        out = Json();
    }
    return ok;
}

}  // namespace dd::scene
