#pragma once

#include <cstdint>

// Drawing coordinates: integer device pixels, y growing downward.
struct FDPoint {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const FDPoint&) const = default;
};

struct FDRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    bool operator==(const FDRect&) const = default;
    // The all-zero rectangle stands for "not placed yet".
    bool IsNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    // The left and top edges belong to the rectangle, the right and bottom ones do not.
    bool Contains(FDPoint p) const { return left <= p.x && p.x < right && top <= p.y && p.y < bottom; }
    // Grows to take `other` in; the all-zero rectangle adds nothing.
    void UnionWith(const FDRect& other)
    {
        if (other.IsNull())
            return;
        if (IsNull()) {
            *this = other;
            return;
        }
        left = left < other.left ? left : other.left;
        top = top < other.top ? top : other.top;
        right = right > other.right ? right : other.right;
        bottom = bottom > other.bottom ? bottom : other.bottom;
    }
    void Offset(int32_t dx, int32_t dy)
    {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
};
