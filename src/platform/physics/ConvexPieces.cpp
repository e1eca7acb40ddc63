// Cutting outlines into convex pieces: the longest convex chain of corners that holds no other
// corner is cut off at a time (a generalised ear), then neighbouring pieces that stay convex
// together are joined.
#include "platform/physics/ConvexPieces.h"

namespace dd::detail {

namespace {

// Twice the signed area of the triangle, in double so that nearly straight corners keep their sign.
double turn(Vec2 a, Vec2 b, Vec2 c) {
    return (static_cast<double>(b.x) - a.x) * (static_cast<double>(c.y) - a.y) -
           (static_cast<double>(b.y) - a.y) * (static_cast<double>(c.x) - a.x);
}

}  // namespace

bool ConvexPieces::convex(const int* corner, int count) const {
    const std::vector<Vec2>& p = *outline_;
    // Every corner on or left of every edge: also refuses a loop that winds round twice.
    for (int i = 0; i < count; ++i) {
        Vec2 a = p[corner[i]];
        Vec2 b = p[corner[(i + 1) % count]];
        for (int k = 0; k < count; ++k) {
            if (k != i && k != (i + 1) % count && turn(a, b, p[corner[k]]) < 0.0) {
                return false;
            }
        }
    }
    return true;
}

bool ConvexPieces::welds(const int* corner, int count, int added) const {
    const std::vector<Vec2>& p = *outline_;
    for (int i = 0; i < count; ++i) {
        Vec2 d = p[corner[i]] - p[added];
        if (d.x * d.x + d.y * d.y <= minEdge_ * minEdge_) {
            return true;
        }
    }
    return false;
}

bool ConvexPieces::holdsAnother(const int* corner, int count) const {
    const std::vector<Vec2>& p = *outline_;
    for (int k : left_) {
        Vec2 q = p[k];
        bool own = false;
        for (int i = 0; i < count && !own; ++i) {
            own = corner[i] == k || p[corner[i]] == q;  // an outline may touch itself at a corner
        }
        if (own) {
            continue;
        }
        bool inside = true;
        for (int i = 0; i < count && inside; ++i) {
            inside = turn(p[corner[i]], p[corner[(i + 1) % count]], q) >= 0.0;
        }
        if (inside) {
            return true;
        }
    }
    return false;
}

int ConvexPieces::chainFrom(std::size_t start, int* corner) const {
    std::size_t m = left_.size();
    for (int i = 0; i < 3; ++i) {
        corner[i] = left_[(start + static_cast<std::size_t>(i)) % m];
    }
    // A convex corner whose triangle holds no other corner is an ear; a convex chain with the
    // same property is cut off the same way, its closing edge lying inside the outline.
    if (!convex(corner, 3) || holdsAnother(corner, 3)) {
        return 0;
    }
    int count = 3;
    while (count < kMaxCorners && static_cast<std::size_t>(count) + 1 < m) {
        int next = left_[(start + static_cast<std::size_t>(count)) % m];
        if (welds(corner, count, next)) {
            break;
        }
        corner[count] = next;
        // A corner that fails here fails every longer chain too: it either stays in the piece
        // or makes it concave.
        if (!convex(corner, count + 1) || holdsAnother(corner, count + 1)) {
            break;
        }
        ++count;
    }
    return count;
}

bool ConvexPieces::cut(const std::vector<Vec2>& outline, float minEdge) {
    outline_ = &outline;
    minEdge_ = minEdge;
    pieces_.clear();
    left_.clear();
    for (std::size_t i = 0; i < outline.size(); ++i) {
        left_.push_back(static_cast<int>(i));
    }
    auto keep = [&](const Piece& piece) {
        double area = 0.0;
        for (int i = 1; i + 1 < piece.count; ++i) {
            area += turn(outline[piece.corner[0]], outline[piece.corner[i]],
                         outline[piece.corner[i + 1]]);
        }
        if (area > 0.0) {  // three corners on a line are no piece: only the middle one goes
            pieces_.push_back(piece);
        }
    };
    bool whole = true;
    while (left_.size() >= 3) {
        std::size_t m = left_.size();
        if (m <= static_cast<std::size_t>(kMaxCorners) &&
            convex(left_.data(), static_cast<int>(m))) {
            Piece rest;
            rest.count = 0;
            bool welded = false;
            for (int k : left_) {
                welded = welded || welds(rest.corner.data(), rest.count, k);
                rest.corner[static_cast<std::size_t>(rest.count++)] = k;
            }
            if (!welded) {
                keep(rest);
                left_.clear();
                break;
            }
        }
        Piece best;
        std::size_t bestStart = 0;
        Piece chain;
        for (std::size_t s = 0; s < m && best.count < kMaxCorners; ++s) {
            int n = chainFrom(s, chain.corner.data());
            if (n > best.count) {
                best = chain;
                best.count = n;
                bestStart = s;
            }
        }
        if (best.count < 3) {
            whole = false;  // no corner can be cut off: the outline crosses itself
            break;
        }
        keep(best);
        // The chain's inner corners are cut off; its two ends stay, joined by the new edge.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < m; ++i) {
            std::size_t along = (i + m - bestStart) % m;
            if (along == 0 || along >= static_cast<std::size_t>(best.count) - 1) {
                left_[kept++] = left_[i];
            }
        }
        left_.resize(kept);
    }
    mergeNeighbours();
    return whole;
}

void ConvexPieces::mergeNeighbours() {
    bool merged = true;
    while (merged) {
        merged = false;
        for (std::size_t a = 0; a < pieces_.size(); ++a) {
            for (std::size_t b = a + 1; b < pieces_.size(); ++b) {
                Piece& pa = pieces_[a];
                const Piece& pb = pieces_[b];
                if (pa.count + pb.count - 2 > kMaxCorners) {
                    continue;
                }
                // A shared edge runs one way round in one piece and the other way in the other.
                int ea = -1;
                int eb = -1;
                for (int i = 0; i < pa.count && ea < 0; ++i) {
                    int from = pa.corner[static_cast<std::size_t>(i)];
                    int to = pa.corner[static_cast<std::size_t>((i + 1) % pa.count)];
                    for (int j = 0; j < pb.count; ++j) {
                        if (pb.corner[static_cast<std::size_t>(j)] == to &&
                            pb.corner[static_cast<std::size_t>((j + 1) % pb.count)] == from) {
                            ea = i;
                            eb = j;
                            break;
                        }
                    }
                }
                if (ea < 0) {
                    continue;
                }
                Piece joined;
                joined.count = 0;
                bool welded = false;
                auto add = [&](int k) {
                    welded = welded || welds(joined.corner.data(), joined.count, k);
                    joined.corner[static_cast<std::size_t>(joined.count++)] = k;
                };
                for (int i = 1; i <= pa.count; ++i) {
                    add(pa.corner[static_cast<std::size_t>((ea + i) % pa.count)]);
                }
                for (int j = 2; j < pb.count; ++j) {
                    add(pb.corner[static_cast<std::size_t>((eb + j) % pb.count)]);
                }
                if (welded || !convex(joined.corner.data(), joined.count)) {
                    continue;
                }
                pa = joined;
                pieces_.erase(pieces_.begin() + static_cast<std::ptrdiff_t>(b));
                --b;
                merged = true;
            }
        }
    }
}

}  // namespace dd::detail
