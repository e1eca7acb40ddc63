// Small builders shared by the spawn layer tests: a container with a pool of elements, and
// counting the log lines that mention a text.
#pragma once

#include <string>
#include <vector>

#include "TestWorld.h"
#include "platform/Log.h"
#include "platform/media/SpriteRenderer.h"
#include "platform/physics/Physics.h"

namespace dd::layertest {

// A container object with `count` deactivated children named `elementName`, each at
// (x, firstY + i, 0) and carrying a renderer and a trigger collider.
struct Pool {
    Object* container = nullptr;
    std::vector<Object*> elements;
};

inline Pool makePool(TestWorld& tw, const std::string& containerName, int count,
                     const std::string& elementName, float x, float firstY = 0.0f) {
    Pool pool;
    pool.container = &tw.object(containerName);
    for (int i = 0; i < count; ++i) {
        Object& e = tw.object(elementName, pool.container);
        e.node.localPosition = Vec3(x, firstY + static_cast<float>(i), 0.0f);
        e.add<SpriteRenderer>();
        e.add<Collider>().isTrigger = true;
        e.setActive(false);
        pool.elements.push_back(&e);
    }
    return pool;
}

inline int logLinesWith(const std::string& text) {
    int n = 0;
    for (const Log::Line& line : Log::recent()) {
        if (line.text.find(text) != std::string::npos) {
            ++n;
        }
    }
    return n;
}

}  // namespace dd::layertest
