#pragma once

#include <QBrush>
#include <QFont>

#include <utility>
#include <vector>

#include "diagrams/FDCanvas.h"

class QPainter;

// Draws diagrams with a QPainter: on the screen, on a printer page, into an
// image, an SVG or a PDF file. The canvas draws like paper: a black 1-pixel
// pen, black text on an opaque white background. Fonts are sized for
// `fontDpi` dots per inch of the painter's coordinates, whatever the device,
// so that a diagram has the same layout everywhere it is drawn.
class CFDPainterCanvas : public CFDCanvas {
public:
    // `nameFont` is the canvas's own font, which names are drawn in.
    CFDPainterCanvas(QPainter& painter, const QFont& nameFont, qreal fontDpi);
    ~CFDPainterCanvas() override;

    // The font a diagram font stands for: its face, or the look-alike the
    // font configuration substitutes, at a pixel size for `fontDpi`.
    static QFont ToQFont(const FDFont& font, qreal fontDpi);
    // A font of points turned into the same font of pixels at `fontDpi`.
    static QFont InPixels(const QFont& font, qreal fontDpi);

    FDSize MeasureText(const std::string& text) override;
    void DrawRectangle(const FDRect& rect) override;
    void DrawCenteredText(const std::string& text, const FDRect& rect) override;
    void DrawLine(FDPoint from, FDPoint to) override;
    void DrawPolygon(std::span<const FDPoint> points) override;
    void DrawEllipse(const FDRect& bounds) override;
    void DrawPie(const FDRect& bounds, FDPoint start, FDPoint end) override;
    void SelectBrush(const FDBrush& brush) override;
    void SelectFont(const FDFont& font) override;
    void SaveState() override;
    void RestoreState() override;

private:
    void UseFont(const QFont& font);

    QPainter& m_painter;
    qreal m_fontDpi;
    QBrush m_brush;
    QFont m_font;
    std::vector<std::pair<QBrush, QFont>> m_saved;
    // The diagram switches between a few fonts all the time; each is made once.
    std::vector<std::pair<FDFont, QFont>> m_fonts;
};
