/*
 * Paints the tool bar's icons in code, one small drawing per command id. ToolBarIcon picks the
 * drawing and hands it to Drawn, which runs it once for each of four scales and gathers the
 * pixmaps in one QIcon. Nothing is cached, so each call paints again, and the QGuiApplication must
 * exist by then.
 */
#include "shell/ToolBarIcons.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>

#include <functional>

#include "resources/Commands.h"

namespace {

using Drawing = std::function<void(QPainter&)>;

// Draws on a 16 by 16 grid at every device scale the icon may be shown at.
QIcon Drawn(const Drawing& draw)
{
    QIcon icon;
    // The ink is read at call time, so an icon already built keeps its colour when the palette
    // changes.
    const QColor ink = QGuiApplication::palette().color(QPalette::WindowText);
    for (qreal scale : {1.0, 1.5, 2.0, 3.0}) {
        // At scale 1.5 this is 24 by 24 pixels, yet with the ratio set the painter still works in
        // 16 by 16 units.
        QPixmap pixmap(QSize(16, 16) * scale);
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(ink, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        draw(painter);
        icon.addPixmap(pixmap);
    }
    return icon;
}

// The sheet is 9 by 12 units with its top left at x, y and 3 units cut off the top right corner;
// from 3.5, 1.5 it reaches 12.5, 13.5.
void Page(QPainter& p, qreal x, qreal y)
{
    QPainterPath page;
    page.moveTo(x, y);
    page.lineTo(x + 6, y);
    page.lineTo(x + 9, y + 3);
    page.lineTo(x + 9, y + 12);
    page.lineTo(x, y + 12);
    page.closeSubpath();
    p.fillPath(page, QColor(250, 250, 250));
    p.drawPath(page);
}

}  // namespace

QIcon ToolBarIcon(int commandId)
{
    switch (commandId) {
    case ID_FILE_NEW:
        return Drawn([](QPainter& p) {
            Page(p, 3.5, 1.5);
            p.drawLine(QPointF(12, 10), QPointF(15, 10));
            p.drawLine(QPointF(13.5, 8.5), QPointF(13.5, 11.5));
        });
    case ID_FILE_OPEN:
        return Drawn([](QPainter& p) {
            p.setBrush(QColor(236, 196, 90));
            p.drawPolygon(QPolygonF({{1.5, 4.5}, {6, 4.5}, {7.5, 6}, {14.5, 6}, {14.5, 13.5}, {1.5, 13.5}}));
        });
    case ID_FILE_SAVE:
        return Drawn([](QPainter& p) {
            p.setBrush(QColor(80, 120, 200));
            p.drawRoundedRect(QRectF(2, 2, 12, 12), 1.5, 1.5);
            p.setBrush(QColor(250, 250, 250));
            p.drawRect(QRectF(4.5, 2, 7, 4.5));
        });
    case ID_EDIT_CUT:
        return Drawn([](QPainter& p) {
            p.drawEllipse(QRectF(2, 10, 4, 4));
            p.drawEllipse(QRectF(10, 10, 4, 4));
            p.drawLine(QPointF(5.5, 10.5), QPointF(11, 2));
            p.drawLine(QPointF(10.5, 10.5), QPointF(5, 2));
        });
    case ID_EDIT_COPY:
        return Drawn([](QPainter& p) {
            Page(p, 1.5, 1.5);
            // Drawn second, so its opaque fill hides the part of the first sheet it overlaps.
            Page(p, 5.5, 3.5);
        });
    case ID_EDIT_PASTE:
        return Drawn([](QPainter& p) {
            p.setBrush(QColor(190, 150, 90));
            p.drawRoundedRect(QRectF(2, 2.5, 10, 12), 1, 1);
            Page(p, 6.5, 5.5);
        });
    case ID_FILE_PRINT:
        return Drawn([](QPainter& p) {
            Page(p, 4, 1);
            p.setBrush(QColor(150, 150, 150));
            p.drawRoundedRect(QRectF(1.5, 7, 13, 5.5), 1, 1);
        });
    case ID_APP_ABOUT:
        return Drawn([](QPainter& p) {
            p.drawEllipse(QRectF(2, 2, 12, 12));
            QFont font = p.font();
            font.setPixelSize(10);
            font.setBold(true);
            p.setFont(font);
            p.drawText(QRectF(2, 2, 12, 12), Qt::AlignCenter, QStringLiteral("?"));
        });
    default:
        // An id without a drawing gets a null icon.
        return {};
    }
}
