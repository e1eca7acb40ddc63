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

namespace scene {

std::string withArticle(const std::string& name);
Value child(const Value& v, std::string_view key);
Value element(const Value& v, std::size_t i);

class ValueReader {
  public:
    explicit ValueReader(std::vector<SceneProblem>& problems) : problems_(problems) {}

    void problem(const Value& at, std::string message);
    bool expected(const Value& at, const std::string& what);

    bool number(const Value& v, float& out);
    bool integer(const Value& v, int& out);
    bool boolean(const Value& v, bool& out);
    bool text(const Value& v, std::string& out);
    // A list of minCount to maxCount numbers into out[0..].
    bool numbers(const Value& v, std::size_t minCount, std::size_t maxCount, float* out,
                 const std::string& what);
    bool vec2(const Value& v, Vec2& out);
    // [x, y] leaves z at `z`.
    bool vec3(const Value& v, Vec3& out, float z = 0.0f);
    bool color(const Value& v, Color& out);
    bool enumeration(const Value& v, const EnumInfo& info, int& out);

  protected:
    std::vector<SceneProblem>& problems_;
};

}  // namespace scene
}  // namespace dd
