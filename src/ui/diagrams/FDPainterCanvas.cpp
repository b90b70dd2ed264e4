#include "diagrams/FDPainterCanvas.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>
#include <QStringList>

#include <cmath>
#include <numbers>

#include "framework/Cp1252Text.h"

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

CFDPainterCanvas::CFDPainterCanvas(QPainter& painter, const QFont& nameFont, qreal fontDpi)
    : m_painter(painter), m_fontDpi(fontDpi), m_brush(Qt::white), m_font(InPixels(nameFont, fontDpi))
{
    m_painter.save();
    m_painter.setPen(QPen(Qt::black, 1));
    m_painter.setBrush(m_brush);
    m_painter.setFont(m_font);
    m_painter.setBackground(Qt::white);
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

FDSize CFDPainterCanvas::MeasureText(const std::string& text)
{
    const QFontMetrics metrics = m_painter.fontMetrics();
    return {metrics.horizontalAdvance(FromModelText(text)), metrics.height()};
}

void CFDPainterCanvas::DrawRectangle(const FDRect& rect)
{
    m_painter.drawRect(OutlineRect(rect));
}

// Each line is drawn on the background colour, as wide as its text, so that
// a label standing on an edge stays readable.
void CFDPainterCanvas::DrawCenteredText(const std::string& text, const FDRect& rect)
{
    const QFontMetrics metrics = m_painter.fontMetrics();
    const QRect box(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    m_painter.save();
    m_painter.setClipRect(box);
    int top = box.top();
    for (const QString& line : FromModelText(text).split(QStringLiteral("\r\n"))) {
        const int width = metrics.horizontalAdvance(line);
        const int left = box.left() + (box.width() - width) / 2;
        m_painter.fillRect(QRect(left, top, width, metrics.height()), m_painter.background());
        m_painter.drawText(QPoint(left, top + metrics.ascent()), line);
        top += metrics.height();
    }
    m_painter.restore();
}

void CFDPainterCanvas::DrawLine(FDPoint from, FDPoint to)
{
    m_painter.drawLine(from.x, from.y, to.x, to.y);
}

void CFDPainterCanvas::DrawPolygon(std::span<const FDPoint> points)
{
    QPolygon polygon;
    for (FDPoint p : points)
        polygon << QPoint(p.x, p.y);
    m_painter.setRenderHint(QPainter::Antialiasing, true);
    m_painter.drawPolygon(polygon, Qt::OddEvenFill);
    m_painter.setRenderHint(QPainter::Antialiasing, false);
}

void CFDPainterCanvas::DrawEllipse(const FDRect& bounds)
{
    m_painter.setRenderHint(QPainter::Antialiasing, true);
    m_painter.drawEllipse(OutlineRect(bounds));
    m_painter.setRenderHint(QPainter::Antialiasing, false);
}

// QPainter's pie starts at an angle and spans another, both counter-clockwise
// on the screen; equal rays make the whole circle.
void CFDPainterCanvas::DrawPie(const FDRect& bounds, FDPoint start, FDPoint end)
{
    const QRect outline = OutlineRect(bounds);
    const QPointF centre = QRectF(outline).center();
    constexpr int kFullCircle16 = 360 * 16;
    const int from = ScreenAngle16(centre, start);
    int span = (ScreenAngle16(centre, end) - from) % kFullCircle16;
    if (span <= 0)
        span += kFullCircle16;
    m_painter.setRenderHint(QPainter::Antialiasing, true);
    m_painter.drawPie(outline, from, span);
    m_painter.setRenderHint(QPainter::Antialiasing, false);
}

void CFDPainterCanvas::SelectBrush(const FDBrush& brush)
{
    m_brush = brush.bHollow ? QBrush(Qt::NoBrush) : QBrush(ToQColor(brush.color));
    m_painter.setBrush(m_brush);
}

void CFDPainterCanvas::SelectFont(const FDFont& font)
{
    for (const auto& [made, q] : m_fonts)
        if (made == font)
            return UseFont(q);
    m_fonts.emplace_back(font, ToQFont(font, m_fontDpi));
    UseFont(m_fonts.back().second);
}

void CFDPainterCanvas::UseFont(const QFont& font)
{
    m_font = font;
    m_painter.setFont(m_font);
}

void CFDPainterCanvas::SaveState()
{
    m_saved.emplace_back(m_brush, m_font);
}

void CFDPainterCanvas::RestoreState()
{
    auto [brush, font] = std::move(m_saved.back());
    m_saved.pop_back();
    m_brush = brush;
    m_painter.setBrush(m_brush);
    UseFont(font);
}
