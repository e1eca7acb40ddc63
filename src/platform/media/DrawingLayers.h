// The drawing layers by name, back to front: the one list every renderer, scene file and backend
// uses. A renderer draws in its layer's place, then by its order within the layer.
//
// A scene file that names a layer not in this list does not load (the message names the file and
// the field); code that sets an unknown name gets drawingLayerIndex() == -1.
#pragma once

#include <array>
#include <string_view>

#include "platform/files/Describe.h"

namespace dd {

inline constexpr std::array<std::string_view, 11> kDrawingLayerNames = {
    "Background",  // the far sea and its light
    "Far",         // the farthest reef silhouettes
    "Middle",      //
    "Near",        // the nearest background layer
    "Ground",      // the sand strip
    "Default",     // obstacles, coins and everything not placed elsewhere
    "Items",       // power-up items, hearts, magnets, warning signs
    "Player",      // the vehicle and its shield
    "Effects",     // particles: bubbles, smoke, explosions
    "Foreground",  // what passes in front of the vehicle
    "UI",          // world-space interface drawn over the play field
};

// Back-to-front place of a layer, or -1 for a name not in the list.
constexpr int drawingLayerIndex(std::string_view name) {
    for (std::size_t i = 0; i < kDrawingLayerNames.size(); ++i) {
        if (kDrawingLayerNames[i] == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The list for described fields: d.field("sortingLayer", sortingLayer, drawingLayers()).
inline const NameList& drawingLayers() {
    static const NameList list{"drawing layer", kDrawingLayerNames};
    return list;
}

}  // namespace dd
