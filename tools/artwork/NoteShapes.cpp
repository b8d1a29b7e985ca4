// Note geometry: oval heads, stems, the eighth's flag and the pair's beam, each with its own
// gloss. Flat areas shade exactly 1 so the mid-tone stays the dominant colour of a cell,
// which the program and the tests both count on.
#include "NoteShapes.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "Geometry.h"

namespace artwork {

namespace {

constexpr float kOutside = -1.0f;
constexpr float kPi = 3.14159265358979f;

// A head: an oval whose long axis rises to the right, lit from the upper left.
struct Head {
    Vec2 centre;
    static constexpr float kMajor = 8.0f;
    static constexpr float kMinor = 5.4f;
    static constexpr float kTiltDegrees = 22.0f;

    static float Cos() { return std::cos(kTiltDegrees * kPi / 180); }
    static float Sin() { return std::sin(kTiltDegrees * kPi / 180); }
    // Half the oval's extent along x and along y.
    static float HalfWidth() {
        return std::sqrt(kMajor * kMajor * Cos() * Cos() + kMinor * kMinor * Sin() * Sin());
    }
    static float HalfHeight() {
        return std::sqrt(kMajor * kMajor * Sin() * Sin() + kMinor * kMinor * Cos() * Cos());
    }

    float Sample(Vec2 p) const {
        const Vec2 d = p - centre;
        // Local axes: u along the rising long axis, v across it (pointing down-right).
        const float u = (d.x * Cos() - d.y * Sin()) / kMajor;
        const float v = (d.x * Sin() + d.y * Cos()) / kMinor;
        const float r = std::sqrt(u * u + v * v);
        if (r > 1) return kOutside;
        // The rim falls into shadow, most of all on the lower right, away from the light.
        const float away = r > 0 ? Clamp01(0.5f + 0.5f * (0.45f * u + 0.9f * v) / r) : 0;
        const float shadow = 0.42f * SmoothStep(0.62f, 1.0f, r) * (0.35f + 0.65f * away);
        // An elongated gloss spot up and to the left of the middle.
        const float hu = (u + 0.32f) / 0.36f;
        const float hv = (v + 0.42f) / 0.24f;
        const float gloss = 0.9f * (1 - SmoothStep(0.3f, 1.0f, std::sqrt(hu * hu + hv * hv)));
        return 1 - shadow + gloss;
    }
};

// A stem: a vertical bar two pixels wide whose left column catches the light.
struct Stem {
    float left, top, bottom;

    float Sample(Vec2 p) const {
        if (p.x < left || p.x >= left + 2 || p.y < top || p.y >= bottom) return kOutside;
        return p.x < left + 1 ? 1.45f : 1.0f;
    }
};

// The pair's beam: a thick bar between two x positions whose top edge slopes.
struct Beam {
    float left, right, topAtLeft, topAtRight, thickness;

    float Sample(Vec2 p) const {
        if (p.x < left || p.x >= right) return kOutside;
        const float top = topAtLeft + (topAtRight - topAtLeft) * (p.x - left) / (right - left);
        const float n = (p.y - top) / thickness;
        if (n < 0 || n >= 1) return kOutside;
        return 1 + 0.5f * (1 - SmoothStep(0.1f, 0.32f, n)) - 0.3f * SmoothStep(0.72f, 0.95f, n);
    }
};

// The eighth's flag: a swept stroke along a curve, thick where it leaves the stem and
// tapering to a point that curls back under it.
class Flag {
public:
    // The flag is cut off at `left` and `top` so that it ends flush with the stem.
    Flag(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, float left, float top) : left_(left), top_(top) {
        for (int i = 0; i < kSteps; ++i) {
            const float t = float(i) / (kSteps - 1);
            points_[std::size_t(i)] = Bezier(p0, p1, p2, p3, t);
            // Full width for the first third, then tapering to a rounded point.
            radii_[std::size_t(i)] = 3.4f - 2.7f * SmoothStep(0.15f, 1.0f, t);
            const Vec2 q = points_[std::size_t(i)];
            const float r = radii_[std::size_t(i)];
            low_ = {std::min(low_.x, q.x - r), std::min(low_.y, q.y - r)};
            high_ = {std::max(high_.x, q.x + r), std::max(high_.y, q.y + r)};
        }
    }

    float Sample(Vec2 p) const {
        if (p.x < left_ || p.y < top_) return kOutside;
        // The big pictures sample the cell many times over; skip the sweep far from it.
        if (p.x < low_.x || p.y < low_.y || p.x > high_.x || p.y > high_.y) return kOutside;
        // The disc whose edge is farthest outside of p decides, i.e. the smallest
        // normalised distance; its offset direction tells which side of the stroke p is on.
        float best = 2;
        Vec2 bestOffset;
        for (int i = 0; i < kSteps; ++i) {
            const Vec2 d = p - points_[std::size_t(i)];
            const float n = Length(d) / radii_[std::size_t(i)];
            if (n < best) {
                best = n;
                bestOffset = d * (1 / radii_[std::size_t(i)]);
            }
        }
        if (best > 1) return kOutside;
        // The flag's upper edge faces the light; its inner edge, under the curl, is shaded.
        const float towardsLight = Dot(bestOffset, Vec2{0.35f, -0.94f});
        return 1 + 0.5f * SmoothStep(0.3f, 0.8f, towardsLight) -
               0.3f * SmoothStep(0.35f, 0.9f, -towardsLight);
    }

private:
    static constexpr int kSteps = 160;
    std::array<Vec2, kSteps> points_{};
    std::array<float, kSteps> radii_{};
    float left_, top_;
    Vec2 low_{1e9f, 1e9f}, high_{-1e9f, -1e9f};
};

// The quarter and the eighth share head and stem: the stem takes columns 15-16 from row 4,
// and the head's right edge meets the stem's right edge, its bottom just inside row 56.
const Head kSingleHead{{17 - Head::HalfWidth(), 56.85f - Head::HalfHeight()}};
const Stem kSingleStem{15, 4, 50};
const Flag kFlag{{17.0f, 6.5f}, {19.5f, 12.0f}, {29.0f, 15.0f}, {24.5f, 34.0f}, 15, 4};

// The pair: the left note sits higher, its head touching column 0; the right stem fills
// the cell's last two columns and its head the last row; the beam's top-left corner
// touches row 0.
const Head kPairLeftHead{{Head::HalfWidth() + 0.1f, 47.0f}};
const Head kPairRightHead{{45 - Head::HalfWidth(), 59.9f - Head::HalfHeight()}};
const Stem kPairLeftStem{14, 3, 47};
const Stem kPairRightStem{43, 9, 54};
const Beam kPairBeam{14, 45, 0, 6, 7.5f};

// The first shape that covers p wins; shapes are listed front to back.
template <typename... Shapes>
float Front(Vec2 p, const Shapes&... shapes) {
    float shade = kOutside;
    ((shade < 0 ? (shade = shapes.Sample(p)) : 0.0f), ...);
    return shade;
}

}  // namespace

int NoteCellWidth(NoteKind kind) { return kind == NoteKind::Pair ? 45 : 30; }

float SampleNote(NoteKind kind, float x, float y) {
    const Vec2 p{x, y};
    switch (kind) {
    case NoteKind::Quarter:
        return Front(p, kSingleHead, kSingleStem);
    case NoteKind::Eighth:
        return Front(p, kSingleHead, kSingleStem, kFlag);
    case NoteKind::Pair:
        return Front(p, kPairLeftHead, kPairRightHead, kPairBeam, kPairLeftStem,
                     kPairRightStem);
    }
    return kOutside;
}

}  // namespace artwork
