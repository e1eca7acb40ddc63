// Reading scene values by kind (numbers, integers, texts, vectors, colours, enumerations), each
// problem recorded with the file and the pointer of the value.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"
#include "platform/files/SceneJson.h"
#include "platform/files/SceneLoader.h"

namespace dd {

struct EnumInfo;
struct FieldLimits;

namespace scene {

std::string withArticle(const std::string& name);
Value child(const Value& v, std::string_view key);
Value element(const Value& v, std::size_t i);

class ValueReader {
  public:
    explicit ValueReader(std::vector<SceneProblem>& problems) : problems_(problems) {}

    void problem(const Value& at, std::string message);
    bool expected(const Value& at, const std::string& what);

    // Numbers outside `limits` (when given) are refused.
    bool number(const Value& v, float& out, const FieldLimits* limits = nullptr);
    bool integer(const Value& v, int& out, const FieldLimits* limits = nullptr);
    bool boolean(const Value& v, bool& out);
    bool text(const Value& v, std::string& out);
    // A list of minCount to maxCount numbers into out[0..].
    bool numbers(const Value& v, std::size_t minCount, std::size_t maxCount, float* out,
                 const std::string& what, const FieldLimits* limits = nullptr);
    bool vec2(const Value& v, Vec2& out, const FieldLimits* limits = nullptr);
    // [x, y] leaves z at `z`.
    bool vec3(const Value& v, Vec3& out, float z = 0.0f, const FieldLimits* limits = nullptr);
    bool color(const Value& v, Color& out);
    bool enumeration(const Value& v, const EnumInfo& info, int& out);

  protected:
    std::vector<SceneProblem>& problems_;
};

}  // namespace scene
}  // namespace dd
