// Cutting a collider's outline into the few convex pieces of at most eight corners that Box2D
// can take: a concave or many-sided outline would otherwise pile up dozens of solid pieces.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "platform/Math.h"

namespace dd::detail {

class ConvexPieces {
  public:
    // The most corners a piece may have (Box2D's limit for one polygon).
    static constexpr int kMaxCorners = 8;

    struct Piece {
        std::array<int, kMaxCorners> corner{};  // indices into the outline, counter-clockwise
        int count = 0;
    };

    // Cuts a counter-clockwise outline into convex pieces that cover it exactly. No two corners
    // of a piece of more than three lie within `minEdge` of each other (Box2D would weld them).
    // False when part of it could not be cut because the outline crosses itself; the pieces cut
    // so far are kept. Allocates nothing once its buffers have grown to the outline's size.
    bool cut(const std::vector<Vec2>& outline, float minEdge);

    const std::vector<Piece>& pieces() const { return pieces_; }
    // Room for outlines of up to this many corners.
    void reserve(std::size_t corners) {
        left_.reserve(corners);
        pieces_.reserve(corners);
    }

  private:
    bool convex(const int* corner, int count) const;
    bool welds(const int* corner, int count, int added) const;
    // Whether a remaining corner that is no corner of the piece lies in it or on its edge.
    bool holdsAnother(const int* corner, int count) const;
    // The longest convex chain of the remaining corners from `start` that can be cut off.
    int chainFrom(std::size_t start, int* corner) const;
    void mergeNeighbours();

    const std::vector<Vec2>* outline_ = nullptr;
    float minEdge_ = 0.0f;
    std::vector<int> left_;  // the corners not cut off yet, in order
    std::vector<Piece> pieces_;
};

}  // namespace dd::detail
