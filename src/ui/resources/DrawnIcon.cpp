/*
 * Renders a picture once per scale and ink and gathers the pixmaps in one QIcon, which picks among
 * them when shown.
 */
#include "ui/resources/DrawnIcon.h"

#include <QPainter>
#include <QPixmap>

namespace {

constexpr qreal kScales[] = {1.0, 1.25, 1.5, 2.0, 2.5, 3.0, 4.0};

QPixmap Draw(const CPictureDrawing& draw, const QColor& ink, qreal penWidth, qreal scale)
{
    QPixmap pixmap(QSize(16, 16) * scale);
    // Set before the painter starts, so drawing stays in 16 by 16 units: at 1.25 the pixmap has 20
    // pixels a side.
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    // Calling an empty std::function would throw; the picture stays transparent instead.
    if (!draw)
        return pixmap;
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ink, penWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    draw(painter, ink);
    return pixmap;
}

}  // namespace

QIcon DrawnIcon(const CPictureDrawing& draw, const QColor& ink, qreal penWidth, const QColor& selectedInk)
{
    QIcon icon;
    for (qreal scale : kScales) {
        icon.addPixmap(Draw(draw, ink, penWidth, scale), QIcon::Normal);
        if (selectedInk.isValid())
            icon.addPixmap(Draw(draw, selectedInk, penWidth, scale), QIcon::Selected);
    }
    return icon;
}
