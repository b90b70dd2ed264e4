#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "core/diagrams/FDGeometry.h"

struct FDSize {
    int32_t cx = 0;
    int32_t cy = 0;
    bool operator==(const FDSize&) const = default;
};

struct FDColor {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    bool operator==(const FDColor&) const = default;
};

// What shapes are filled with: nothing at all, or one colour.
struct FDBrush {
    bool bHollow = false;
    FDColor color;

    static FDBrush Hollow() { return {true, {}}; }
    static FDBrush Solid(FDColor c) { return {false, c}; }
    bool operator==(const FDBrush&) const = default;
};

struct FDFont {
    std::string face;
    int pointSize = 0;
    bool operator==(const FDFont&) const = default;
};

// The surface diagrams draw on: the screen, a printer page, an image file, or
// a recording in the tests. Texts are model texts (Windows-1252). Shapes are
// outlined with the canvas's own pen and filled with the selected brush; text
// uses the canvas's text colours. Rectangles follow the model's rule: the
// right and bottom edges are outside.
class CFDCanvas {
public:
    virtual ~CFDCanvas() = default;

    // Width and height of the text as one line in the current font.
    virtual FDSize MeasureText(const std::string& text) = 0;
    // A canvas whose measures in the current font stay the same from one
    // drawing to the next names them by a key, never used for other
    // measures, under which elements may keep what they measured; 0, the
    // default, when they may change.
    virtual uint64_t GetMeasuresKey() const { return 0; }
    virtual void DrawRectangle(const FDRect& rect) = 0;
    // Each line (lines are separated by CR LF) centred horizontally, clipped
    // to the rectangle.
    virtual void DrawCenteredText(const std::string& text, const FDRect& rect) = 0;
    virtual void DrawLine(FDPoint from, FDPoint to) = 0;
    virtual void DrawPolygon(std::span<const FDPoint> points) = 0;
    virtual void DrawEllipse(const FDRect& bounds) = 0;
    // The sector of the ellipse in `bounds` that runs counter-clockwise on the
    // screen from the ray through `start` to the ray through `end`; equal
    // rays give the whole ellipse.
    virtual void DrawPie(const FDRect& bounds, FDPoint start, FDPoint end) = 0;
    virtual void SelectBrush(const FDBrush& brush) = 0;
    virtual void SelectFont(const FDFont& font) = 0;

    // Saved states nest; CFDDrawStateGuard pairs the calls.
    virtual void SaveState() = 0;
    virtual void RestoreState() = 0;
};
