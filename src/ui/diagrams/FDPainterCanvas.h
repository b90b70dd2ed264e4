#pragma once

#include <QBrush>
#include <QFont>

#include <deque>
#include <optional>
#include <utility>
#include <vector>

#include "core/diagrams/FDCanvas.h"
#include "ui/diagrams/FDTextCache.h"

class QPainter;

// Draws diagrams with a QPainter: on the screen, on a printer page, into an
// image, an SVG or a PDF file. The canvas draws like paper: a black 1-pixel
// pen, black text on an opaque white background. Fonts are sized for
// `fontDpi` dots per inch of the painter's coordinates, whatever the device,
// so that a diagram has the same layout everywhere it is drawn.
class CFDPainterCanvas : public CFDCanvas {
public:
    // `nameFont` is the canvas's own font, which names are drawn in. Without
    // a `textCache` of the caller's, the canvas keeps one for its own life.
    CFDPainterCanvas(QPainter& painter, const QFont& nameFont, qreal fontDpi, CFDTextCache* textCache = nullptr);
    ~CFDPainterCanvas() override;

    // The font a diagram font stands for: its face, or the look-alike the
    // font configuration substitutes, at a pixel size for `fontDpi`.
    static QFont ToQFont(const FDFont& font, qreal fontDpi);
    // A font of points turned into the same font of pixels at `fontDpi`.
    static QFont InPixels(const QFont& font, qreal fontDpi);

    // Drawing on the screen at `zoom` (the painter scales by it): the pen
    // stays one pixel of the screen, and texts that would stand less than
    // kReadablePixels high are left out, their boxes drawn all the same.
    void DrawOnScreenAt(qreal zoom);
    static constexpr qreal kReadablePixels = 6;

    FDSize MeasureText(const std::string& text) override;
    // The texts of a font in the text cache measure alike for as long as it lives.
    uint64_t GetMeasuresKey() const override;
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
    // A font with what measuring and drawing need of it, worked out once.
    struct CFontEntry {
        std::optional<FDFont> source;  // none for the name font
        QFont font;
        CFDTextCache::CFontTexts* texts = nullptr;
        int height = 0;
        int ascent = 0;
    };

    const CFontEntry& AddFont(std::optional<FDFont> source, const QFont& font);
    void UseFont(const CFontEntry& font);
    void ApplyFont();
    void SetBrush(const QBrush& brush);
    void ApplyBrush();
    void DrawTextLine(CFDTextCache::CEntry& line, QPoint topLeft);
    // Drawing outside the device is skipped; the layout is done all the same.
    bool IsVisible(const QRect& area) const { return m_visible.intersects(area); }
    const QBrush& BrushFor(const FDBrush& brush);

    QPainter& m_painter;
    qreal m_fontDpi;
    std::optional<CFDTextCache> m_ownTextCache;
    CFDTextCache& m_textCache;
    const QColor m_background{Qt::white};
    QRect m_visible;
    // Fonts of fewer pixels draw no text.
    qreal m_minTextHeight = 0;
    QBrush m_brush;
    std::vector<std::pair<FDBrush, QBrush>> m_brushes;
    // Entries keep their place, so that pointers to them stay valid.
    std::deque<CFontEntry> m_fonts;
    const CFontEntry* m_font = nullptr;
    const CFontEntry* m_painterFont = nullptr;
    bool m_bBrushPending = false;
    std::vector<std::pair<QBrush, const CFontEntry*>> m_saved;
};
