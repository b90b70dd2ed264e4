#include "ui/modeltree/ElementImages.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <cmath>

#include "ui/resources/DrawnIcon.h"

namespace {

// Where the parts of the pictures stand on the 16 by 16 grid.
constexpr QPointF kCircleCentre(6.0, 7.5);
constexpr qreal kCircleRadius = 4.5;
constexpr QPointF kApex(8.0, 2.5);   // where a group's edges meet
constexpr qreal kEdgeLength = 12.5;  // length of a group's two edges
constexpr qreal kArcRadius = 7.5;    // the group mark across the edges
constexpr qreal kEdgeAngle = 36.0;   // each edge's angle from straight down

struct Picture {
    enum Shape { kNone, kCircle, kArc } shape = kNone;
    bool filled = false;
    bool markE = false;
    bool square = false;
};

constexpr Picture kPictures[kElementImageCount] = {
    {},
    {Picture::kCircle, true, false, false},
    {Picture::kCircle, true, true, false},
    {Picture::kCircle, false, false, false},
    {Picture::kCircle, false, true, false},
    {Picture::kArc, false, false, false},
    {Picture::kArc, false, false, true},
    {Picture::kArc, true, false, false},
    {Picture::kArc, true, false, true},
    {},
};

QPointF EdgeEnd(qreal angleFromDown, qreal length)
{
    const qreal radians = qDegreesToRadians(angleFromDown);
    return kApex + QPointF(std::sin(radians) * length, std::cos(radians) * length);
}

// The letter as three bars and a stem on pixel centres, which stay crisp
// where a font at 6 pixels would not.
void DrawE(QPainter& p, const QColor& ink)
{
    const qreal left = 11.5, right = 15.0, top = 8.5, bottom = 14.5;
    p.setPen(QPen(ink, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    QPainterPath e;
    e.moveTo(right, top);
    e.lineTo(left, top);
    e.lineTo(left, bottom);
    e.lineTo(right, bottom);
    e.moveTo(left, (top + bottom) / 2);
    e.lineTo(right - 0.5, (top + bottom) / 2);
    p.setBrush(Qt::NoBrush);
    p.drawPath(e);
}

void DrawCircle(QPainter& p, const QColor& ink, bool filled)
{
    p.setBrush(filled ? QBrush(ink) : QBrush(Qt::NoBrush));
    p.drawEllipse(kCircleCentre, kCircleRadius, kCircleRadius);
}

void DrawArc(QPainter& p, const QColor& ink, bool filled)
{
    const QPointF left = EdgeEnd(-kEdgeAngle, kEdgeLength);
    const QPointF right = EdgeEnd(kEdgeAngle, kEdgeLength);
    const QRectF arcBox(kApex.x() - kArcRadius, kApex.y() - kArcRadius, 2 * kArcRadius, 2 * kArcRadius);
    // Qt's angles run counter-clockwise from three o'clock; straight down is -90.
    const qreal start = -90.0 + kEdgeAngle;
    const qreal span = -2 * kEdgeAngle;

    if (filled) {
        QPainterPath sector;
        sector.moveTo(kApex);
        sector.arcTo(arcBox, start, span);
        sector.closeSubpath();
        p.fillPath(sector, ink);
    }
    QPainterPath edges;
    edges.moveTo(left);
    edges.lineTo(kApex);
    edges.lineTo(right);
    p.drawPath(edges);
    QPainterPath arc;
    arc.arcMoveTo(arcBox, start);
    arc.arcTo(arcBox, start, span);
    p.drawPath(arc);
}

void DrawSquare(QPainter& p, const QColor& ink)
{
    p.fillRect(QRectF(0.5, 0.5, 3.5, 3.5), ink);
}

CPictureDrawing Drawing(const Picture& picture)
{
    if (picture.shape == Picture::kNone)
        return {};
    return [picture](QPainter& p, const QColor& ink) {
        if (picture.shape == Picture::kCircle)
            DrawCircle(p, ink, picture.filled);
        else
            DrawArc(p, ink, picture.filled);
        if (picture.markE)
            DrawE(p, ink);
        if (picture.square)
            DrawSquare(p, ink);
    };
}

}  // namespace

CElementImageList MakeElementImages(const QPalette& palette)
{
    const QColor ink = palette.color(QPalette::Active, QPalette::Text);
    const QColor selectedInk = palette.color(QPalette::Active, QPalette::HighlightedText);
    CElementImageList images;
    for (int i = 0; i < kElementImageCount; ++i)
        images[std::size_t(i)] = DrawnIcon(Drawing(kPictures[i]), ink, 1.25, selectedInk);
    return images;
}

const QIcon& ElementImage(const CElementImageList& images, int index)
{
    if (index < 0 || index >= kElementImageCount)
        return images[0];
    return images[std::size_t(index)];
}
