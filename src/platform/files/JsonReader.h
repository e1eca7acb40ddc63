// Reading the JSON text of a scene file into a document, with limits a hostile file cannot get
// past: nesting depth, and numbers that do not fit. A failure says where it stopped, as a byte
// offset and as a pointer to the value being read.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/files/SceneJson.h"

namespace dd::scene {

// Deeper than any scene needs (objects nest 64 deep, two JSON levels each) and shallow enough
// that walking a document never exhausts the stack.
constexpr std::size_t kMaxJsonDepth = 512;

struct JsonFailure {
    std::size_t byte = 0;  // counted from 1, as the JSON library does; 0 when unknown
    std::string pointer;   // the value that was being read
    std::string message;
};

// Duplicate keys keep the last value, as the JSON library does; comments are allowed.
bool readJson(std::string_view text, Json& out, JsonFailure& failure);

}  // namespace dd::scene
