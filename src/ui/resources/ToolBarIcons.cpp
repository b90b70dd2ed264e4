/*
 * Draws the toolbar's pictures in code. ToolBarIcon picks a drawing by command id and hands it to
 * Drawn, which passes it on to DrawnIcon with the palette's text colour as the ink. The drawings
 * share the small helpers above it for a page, a plus sign, a feature and a diagram box, and they
 * place their shapes at coordinates between 0 and 16. An id without a case gives a null QIcon.
 */
#include "ui/resources/ToolBarIcons.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include <functional>

#include "ui/resources/Commands.h"
#include "ui/resources/DrawnIcon.h"

namespace {

// The colour of pages and boxes: the palette's base, so that a dark palette
// gets dark pages under its light ink.
QColor Paper()
{
    // Read when a drawing runs, as the drawings call this from inside their lambdas; Drawn reads
    // the ink earlier, when the icon is made.
    return QGuiApplication::palette().color(QPalette::Base);
}

// In the window text's colour, as toolbars show it.
QIcon Drawn(const std::function<void(QPainter&)>& draw)
{
    // The lambda copies draw, since the reference names a temporary that ends with the caller's
    // statement. It drops the colour argument: a drawing that fills with the ink takes it from the
    // painter's pen.
    return DrawnIcon([draw](QPainter& p, const QColor&) { draw(p); },
                     QGuiApplication::palette().color(QPalette::WindowText), 1.2);
}

void Page(QPainter& p, qreal x, qreal y)
{
    // A page is 9 wide and 12 high, with the top right corner cut off by 3. From (3.5, 1.5) it
    // reaches to (12.5, 13.5).
    QPainterPath page;
    page.moveTo(x, y);
    page.lineTo(x + 6, y);
    page.lineTo(x + 9, y + 3);
    page.lineTo(x + 9, y + 12);
    page.lineTo(x, y + 12);
    page.closeSubpath();
    p.fillPath(page, Paper());
    p.drawPath(page);
}

// The small "+" in the lower right corner of the insert commands.
void Plus(QPainter& p)
{
    p.drawLine(QPointF(11.5, 12.5), QPointF(15.5, 12.5));
    p.drawLine(QPointF(13.5, 10.5), QPointF(13.5, 14.5));
}

// A feature as the tree shows it: a circle, filled or hollow.
void Feature(QPainter& p, const QRectF& box, bool bFilled)
{
    // The filled form takes the pen's colour, so it matches the outline. The brush is cleared
    // afterwards because callers go on drawing: the square around the concept's circle would
    // otherwise be filled and cover it.
    p.setBrush(bFilled ? p.pen().color() : QColor(Qt::transparent));
    p.drawEllipse(box);
    p.setBrush(Qt::NoBrush);
}

// The box of a feature in a diagram.
void Box(QPainter& p, qreal x, qreal y)
{
    // The paper fill hides what was drawn under the box, so connecting lines have to be drawn
    // before it. The brush stays set on return.
    p.setBrush(Paper());
    p.drawRect(QRectF(x, y, 5, 4));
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
            p.setBrush(Paper());
            p.drawRect(QRectF(4.5, 2, 7, 4.5));
        });
    case ID_EDIT_UNDO:
    case ID_EDIT_REDO:
        return Drawn([back = commandId == ID_EDIT_UNDO](QPainter& p) {
            if (!back)
                p.setTransform(QTransform(-1, 0, 0, 1, 16, 0));
            // drawArc counts in sixteenths of a degree, counter-clockwise from three o'clock. 180
            // * 16 is thus the upper half of the ellipse, from (13, 8.5), where the line below
            // begins, over to (3, 8.5), where the arrowhead sits.
            p.drawArc(QRectF(3, 4, 10, 9), 0, 180 * 16);
            p.drawLine(QPointF(13, 8.5), QPointF(13, 12));
            p.setBrush(p.pen().color());
            p.drawPolygon(QPolygonF({QPointF(1, 8), QPointF(5, 8), QPointF(3, 11)}));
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
            // The order makes the front page: the second one is filled too and covers the part of
            // the first that it overlaps.
            Page(p, 1.5, 1.5);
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
            // A pixel size counts in the painter's own units, so the mark keeps its proportion to
            // the circle of 12; a point size would depend on the device's resolution.
            font.setPixelSize(10);
            font.setBold(true);
            p.setFont(font);
            p.drawText(QRectF(2, 2, 12, 12), Qt::AlignCenter, QStringLiteral("?"));
        });
    case ID_MODEL_INSERT_CONCEPT:
        return Drawn([](QPainter& p) {
            Feature(p, QRectF(1.5, 1.5, 9, 9), true);
            p.drawRect(QRectF(0.5, 0.5, 11, 11));
            Plus(p);
        });
    case ID_MODEL_INSERT_FEATURE:
        return Drawn([](QPainter& p) {
            Feature(p, QRectF(2, 2, 8, 8), true);
            Plus(p);
        });
    case ID_MODEL_INSERT_GROUP:
        return Drawn([](QPainter& p) {
            p.drawLine(QPointF(6, 1.5), QPointF(1.5, 10));
            p.drawLine(QPointF(6, 1.5), QPointF(10.5, 10));
            // Starts at 225 degrees and spans 90, the lowest quarter of a circle of radius 5
            // around (6, 5). Its ends, near (2.5, 8.5) and (9.5, 8.5), lie close to the two lines.
            p.drawArc(QRectF(1, 0, 10, 10), 225 * 16, 90 * 16);
            Plus(p);
        });
    case ID_MODEL_INSERT_REFERENCE:
        return Drawn([](QPainter& p) {
            Feature(p, QRectF(2, 2, 8, 8), false);
            p.drawLine(QPointF(4, 6), QPointF(8, 6));
            p.drawLine(QPointF(6.5, 4.5), QPointF(8, 6));
            p.drawLine(QPointF(6.5, 7.5), QPointF(8, 6));
            Plus(p);
        });
    case ID_MODEL_DELETE:
        return Drawn([](QPainter& p) {
            // Replaces the pen that carries the ink, so the cross is red under a light and a dark
            // palette alike.
            p.setPen(QPen(QColor(200, 60, 50), 2, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(4, 4), QPointF(12, 12));
            p.drawLine(QPointF(12, 4), QPointF(4, 12));
        });
    case ID_MODEL_DIAGRAM:
        return Drawn([](QPainter& p) {
            // The lines start at y 5, inside the top box, which reaches down to 5.5 and covers
            // their ends when it is drawn after them.
            p.drawLine(QPointF(8, 5), QPointF(4, 10));
            p.drawLine(QPointF(8, 5), QPointF(12, 10));
            Box(p, 5.5, 1.5);
            Box(p, 1.5, 10.5);
            Box(p, 9.5, 10.5);
        });
    case ID_MODEL_CREATE_INSTANCE:
        return Drawn([](QPainter& p) {
            p.drawRect(QRectF(1.5, 1.5, 9, 9));
            p.drawPolyline(QPolygonF({{3.5, 6}, {5.5, 8}, {9, 3.5}}));
            Plus(p);
        });
    case ID_MODEL_CREATE_CONSTRAINT_SET:
        return Drawn([](QPainter& p) {
            Page(p, 1.5, 1.5);
            p.drawLine(QPointF(3.5, 6), QPointF(8.5, 6));
            p.drawLine(QPointF(3.5, 9), QPointF(7, 9));
            Plus(p);
        });
    case ID_MODEL_PROPERTIES:
        return Drawn([](QPainter& p) {
            p.setBrush(Paper());
            p.drawRoundedRect(QRectF(2, 1.5, 12, 13), 1, 1);
            for (qreal y : {5.0, 8.0, 11.0}) {
                p.drawLine(QPointF(4.5, y), QPointF(6, y));
                p.drawLine(QPointF(7.5, y), QPointF(11.5, y));
            }
        });
    default:
        return {};
    }
}
