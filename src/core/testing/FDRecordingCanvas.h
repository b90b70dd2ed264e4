#pragma once

// A canvas for the tests: it measures texts by a rule the test chooses and
// writes down every drawing call with the brush and font it was made with.

#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/diagrams/FDCanvas.h"

class CFDRecordingCanvas : public CFDCanvas {
public:
    enum class Kind { Rectangle, Text, Line, Polygon, Ellipse, Pie };

    struct Call {
        Kind kind;
        FDRect rect;                  // rectangle, text box, bounds of an ellipse or pie
        std::vector<FDPoint> points;  // line ends, polygon corners, the pie's two radial points
        std::string text;
        FDBrush brush;
        FDFont font;
    };

    using Measure = std::function<FDSize(const std::string& text, const FDFont& font)>;

    // By default every character is 8 × 16 pixels in the canvas's own font and
    // 6 × 12 in any font selected; CR LF count as characters, as in a
    // measurement of the text as one line.
    CFDRecordingCanvas()
        : m_measure([](const std::string& text, const FDFont& font) {
            const int32_t n = static_cast<int32_t>(text.size());
            return font.face.empty() ? FDSize{8 * n, 16} : FDSize{6 * n, 12};
        })
    {
    }
    explicit CFDRecordingCanvas(Measure measure) : m_measure(std::move(measure)) {}

    FDSize MeasureText(const std::string& text) override { return m_measure(text, m_font); }
    void DrawRectangle(const FDRect& rect) override { Record(Kind::Rectangle, rect, {}, ""); }
    void DrawCenteredText(const std::string& text, const FDRect& rect) override { Record(Kind::Text, rect, {}, text); }
    void DrawLine(FDPoint from, FDPoint to) override { Record(Kind::Line, {}, {from, to}, ""); }
    void DrawPolygon(std::span<const FDPoint> points) override
    {
        Record(Kind::Polygon, {}, {points.begin(), points.end()}, "");
    }
    void DrawEllipse(const FDRect& bounds) override { Record(Kind::Ellipse, bounds, {}, ""); }
    void DrawPie(const FDRect& bounds, FDPoint start, FDPoint end) override
    {
        Record(Kind::Pie, bounds, {start, end}, "");
    }
    void SelectBrush(const FDBrush& brush) override { m_brush = brush; }
    void SelectFont(const FDFont& font) override { m_font = font; }
    void SaveState() override { m_saved.emplace_back(m_brush, m_font); }
    void RestoreState() override
    {
        std::tie(m_brush, m_font) = m_saved.back();
        m_saved.pop_back();
    }

    const std::vector<Call>& Calls() const { return m_calls; }
    std::vector<Call> CallsOf(Kind kind) const
    {
        std::vector<Call> found;
        for (const Call& call : m_calls)
            if (call.kind == kind)
                found.push_back(call);
        return found;
    }
    void Clear() { m_calls.clear(); }

    const FDBrush& CurrentBrush() const { return m_brush; }
    const FDFont& CurrentFont() const { return m_font; }
    std::size_t SavedStates() const { return m_saved.size(); }

private:
    void Record(Kind kind, const FDRect& rect, std::vector<FDPoint> points, const std::string& text)
    {
        m_calls.push_back({kind, rect, std::move(points), text, m_brush, m_font});
    }

    Measure m_measure;
    // The canvas's own brush and font before anything is selected.
    FDBrush m_brush = FDBrush::Solid({255, 255, 255});
    FDFont m_font;
    std::vector<std::pair<FDBrush, FDFont>> m_saved;
    std::vector<Call> m_calls;
};
