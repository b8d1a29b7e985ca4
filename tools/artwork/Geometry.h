// Small drawing maths shared by every picture: points, easing, distances and the
// supersampler that turns a point-sampled shape into smooth pixel values.
#pragma once

#include <algorithm>
#include <cmath>

namespace artwork {

struct Vec2 {
    float x = 0, y = 0;
};

inline Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
inline float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline float Length(Vec2 a) { return std::sqrt(Dot(a, a)); }

inline float Clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

// Exactly 0 below edge0 and exactly 1 above edge1, so flat areas keep an exact value
// (the note sheets rely on that for their plain mid-tone).
inline float SmoothStep(float edge0, float edge1, float v) {
    const float t = Clamp01((v - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

inline float DistanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    const float lengthSquared = Dot(ab, ab);
    const float t = lengthSquared > 0 ? Clamp01(Dot(p - a, ab) / lengthSquared) : 0.0f;
    return Length(p - (a + ab * t));
}

// A point on a cubic Bezier curve.
inline Vec2 Bezier(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, float t) {
    const float u = 1 - t;
    return p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t);
}

// Subsamples per pixel along each axis; 8x8 gives smooth edges at these small sizes.
constexpr int kSubsamples = 8;

// Calls visit(x, y) at a regular grid of points inside pixel (px, py); pixel centres sit
// at half-integers.
template <typename Visit>
void ForEachSubsample(int px, int py, Visit visit) {
    for (int j = 0; j < kSubsamples; ++j)
        for (int i = 0; i < kSubsamples; ++i)
            visit(px + (i + 0.5f) / kSubsamples, py + (j + 0.5f) / kSubsamples);
}

}  // namespace artwork
