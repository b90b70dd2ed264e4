#include "ui/diagrams/FDPainterCanvas.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>

#include <cmath>
#include <numbers>

namespace {

// The model's rectangles leave out their right and bottom edges, which a
// QRect outline with a 1-pixel pen takes in.
QRect OutlineRect(const FDRect& r)
{
    return QRect(r.left, r.top, r.right - r.left - 1, r.bottom - r.top - 1);
}

QColor ToQColor(FDColor c)
{
    return QColor(c.r, c.g, c.b);
}

// The angle of `p` seen from the centre, counter-clockwise on the screen from
// three o'clock, in QPainter's sixteenths of a degree.
int ScreenAngle16(QPointF centre, FDPoint p)
{
    const double radians = std::atan2(centre.y() - p.y, p.x - centre.x());
    return int(std::lround(radians * 180.0 / std::numbers::pi * 16.0));
}

}  // namespace

CFDPainterCanvas::CFDPainterCanvas(QPainter& painter, const QFont& nameFont, qreal fontDpi, CFDTextCache* textCache)
    : m_painter(painter)
    , m_fontDpi(fontDpi)
    , m_ownTextCache(textCache ? std::nullopt : std::make_optional<CFDTextCache>())
    , m_textCache(textCache ? *textCache : *m_ownTextCache)
    , m_brush(Qt::white)
{
    // In the painter's coordinates, with a pixel more for the pen.
    const QPaintDevice* device = m_painter.device();
    m_visible = m_painter.worldTransform()
                    .inverted()
                    .mapRect(QRect(0, 0, device->width(), device->height()))
                    .adjusted(-1, -1, 1, 1);
    m_painter.save();
    // On a page the pen is a pixel of the screen, scaled like the rest; on
    // the screen the painter's fast cosmetic pen draws the same pixel.
    QPen pen(Qt::black, 1);
    pen.setCosmetic(m_painter.worldTransform().isIdentity());
    m_painter.setPen(pen);
    m_painter.setBrush(m_brush);
    m_painter.setBackground(m_background);
    UseFont(AddFont(std::nullopt, InPixels(nameFont, fontDpi)));
}

CFDPainterCanvas::~CFDPainterCanvas()
{
    m_painter.restore();
}

QFont CFDPainterCanvas::ToQFont(const FDFont& font, qreal fontDpi)
{
    QFont q(QString::fromStdString(font.face));
    q.setStyleHint(QFont::SansSerif);
    q.setPixelSize(std::max(1, int(std::lround(font.pointSize * fontDpi / 72.0))));
    return q;
}

QFont CFDPainterCanvas::InPixels(const QFont& font, qreal fontDpi)
{
    QFont q(font);
    if (font.pointSizeF() > 0)
        q.setPixelSize(std::max(1, int(std::lround(font.pointSizeF() * fontDpi / 72.0))));
    return q;
}

const CFDPainterCanvas::CFontEntry& CFDPainterCanvas::AddFont(std::optional<FDFont> source, const QFont& font)
{
    const QFontMetrics metrics(font);
    m_fonts.push_back({std::move(source), font, &m_textCache.ForFont(font), metrics.height(), metrics.ascent()});
    return m_fonts.back();
}

// The painter takes a font or brush only when it draws with it: elements
// switch fonts for texts that the level of detail or the visible area may
// leave out, and a painter's setFont costs more than the drawing of a box.
void CFDPainterCanvas::UseFont(const CFontEntry& font)
{
    m_font = &font;
}

void CFDPainterCanvas::ApplyFont()
{
    if (m_painterFont == m_font)
        return;
    m_painterFont = m_font;
    m_painter.setFont(m_font->font);
}

void CFDPainterCanvas::ApplyBrush()
{
    if (!m_bBrushPending)
        return;
    m_bBrushPending = false;
    m_painter.setBrush(m_brush);
}

void CFDPainterCanvas::DrawOnScreenAt(qreal zoom)
{
    QPen pen = m_painter.pen();
    pen.setCosmetic(true);
    m_painter.setPen(pen);
    m_minTextHeight = kReadablePixels / zoom;
}

uint64_t CFDPainterCanvas::GetMeasuresKey() const
{
    return m_font->texts->GetId();
}

FDSize CFDPainterCanvas::MeasureText(const std::string& text)
{
    return {m_font->texts->Get(text).width, m_font->height};
}

void CFDPainterCanvas::DrawRectangle(const FDRect& rect)
{
    const QRect outline = OutlineRect(rect);
    if (!IsVisible(outline))
        return;
    ApplyBrush();
    m_painter.drawRect(outline);
}

// Each line is drawn on the background colour, as wide as its text, so that
// a label standing on an edge stays readable. Texts mostly fit their boxes,
// which are measured from them; only those that do not are clipped, since
// clipping costs more than drawing the text.
void CFDPainterCanvas::DrawCenteredText(const std::string& text, const FDRect& rect)
{
    const QRect box(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    if (m_font->height < m_minTextHeight || !IsVisible(box))
        return;
    ApplyFont();
    std::vector<CFDTextCache::CEntry*> lines;
    for (std::string_view rest = text;;) {
        const std::size_t end = rest.find("\r\n");
        lines.push_back(&m_font->texts->Get(rest.substr(0, end)));
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 2);
    }
    bool bFits = int(lines.size()) * m_font->height <= box.height();
    for (const CFDTextCache::CEntry* line : lines)
        bFits = bFits && line->width <= box.width();
    if (!bFits) {
        m_painter.save();
        m_painter.setClipRect(box);
    }
    int top = box.top();
    for (CFDTextCache::CEntry* line : lines) {
        DrawTextLine(*line, QPoint(box.left() + (box.width() - line->width) / 2, top));
        top += m_font->height;
    }
    if (!bFits)
        m_painter.restore();
}

void CFDPainterCanvas::DrawTextLine(CFDTextCache::CEntry& line, QPoint topLeft)
{
    m_painter.fillRect(QRect(topLeft, QSize(line.width, m_font->height)), m_background);
    m_painter.drawStaticText(topLeft, m_font->texts->Layout(line));
}

void CFDPainterCanvas::DrawLine(FDPoint from, FDPoint to)
{
    if (IsVisible(QRect(QPoint(from.x, from.y), QPoint(to.x, to.y)).normalized()))
        m_painter.drawLine(from.x, from.y, to.x, to.y);
}

void CFDPainterCanvas::DrawPolygon(std::span<const FDPoint> points)
{
    QPolygon polygon;
    for (FDPoint p : points)
        polygon << QPoint(p.x, p.y);
    if (!IsVisible(polygon.boundingRect()))
        return;
    ApplyBrush();
    m_painter.setRenderHint(QPainter::Antialiasing, true);
    m_painter.drawPolygon(polygon, Qt::OddEvenFill);
    m_painter.setRenderHint(QPainter::Antialiasing, false);
}

void CFDPainterCanvas::DrawEllipse(const FDRect& bounds)
{
    if (!IsVisible(OutlineRect(bounds)))
        return;
    ApplyBrush();
    m_painter.setRenderHint(QPainter::Antialiasing, true);
    m_painter.drawEllipse(OutlineRect(bounds));
    m_painter.setRenderHint(QPainter::Antialiasing, false);
}

// QPainter's pie starts at an angle and spans another, both counter-clockwise
// on the screen; equal rays make the whole circle.
void CFDPainterCanvas::DrawPie(const FDRect& bounds, FDPoint start, FDPoint end)
{
    const QRect outline = OutlineRect(bounds);
    if (!IsVisible(outline))
        return;
    const QPointF centre = QRectF(outline).center();
    constexpr int kFullCircle16 = 360 * 16;
    const int from = ScreenAngle16(centre, start);
    int span = (ScreenAngle16(centre, end) - from) % kFullCircle16;
    if (span <= 0)
        span += kFullCircle16;
    ApplyBrush();
    m_painter.setRenderHint(QPainter::Antialiasing, true);
    m_painter.drawPie(outline, from, span);
    m_painter.setRenderHint(QPainter::Antialiasing, false);
}

void CFDPainterCanvas::SelectBrush(const FDBrush& brush)
{
    SetBrush(BrushFor(brush));
}

void CFDPainterCanvas::SetBrush(const QBrush& brush)
{
    if (brush == m_brush)
        return;
    m_brush = brush;
    m_bBrushPending = true;
}

const QBrush& CFDPainterCanvas::BrushFor(const FDBrush& brush)
{
    for (const auto& [made, q] : m_brushes)
        if (made == brush)
            return q;
    m_brushes.emplace_back(brush, brush.bHollow ? QBrush(Qt::NoBrush) : QBrush(ToQColor(brush.color)));
    return m_brushes.back().second;
}

void CFDPainterCanvas::SelectFont(const FDFont& font)
{
    for (const CFontEntry& entry : m_fonts)
        if (entry.source == font)
            return UseFont(entry);
    UseFont(AddFont(font, ToQFont(font, m_fontDpi)));
}

void CFDPainterCanvas::SaveState()
{
    m_saved.emplace_back(m_brush, m_font);
}

void CFDPainterCanvas::RestoreState()
{
    auto [brush, font] = m_saved.back();
    m_saved.pop_back();
    SetBrush(brush);
    UseFont(*font);
}
