/*
 * Draws the navigator's icons as line shapes in colours from the palette and hands them out by
 * number. For a known number Picture returns a function that paints the icon from a few shared
 * shapes, on coordinates from 0 to 16; the image list stores each result at the index that is its
 * number. These numbers are the images the tree items carry, so the cases here must agree with the
 * image constants.
 */
#include "ui/navigator/NavigatorImages.h"

#include <QPainter>
#include <QPainterPath>

#include <functional>

#include "ui/resources/DrawnIcon.h"

namespace {

// A light wash of the ink, so that filled shapes read as surfaces on either
// palette without a colour of their own.
QColor Wash(const QColor& ink)
{
    QColor wash = ink;
    wash.setAlphaF(0.18);
    return wash;
}

void Folder(QPainter& p, const QColor& ink)
{
    QPainterPath folder;
    folder.moveTo(1.5, 3.5);
    folder.lineTo(6.0, 3.5);
    folder.lineTo(7.5, 5.0);
    folder.lineTo(14.5, 5.0);
    folder.lineTo(14.5, 13.5);
    folder.lineTo(1.5, 13.5);
    folder.closeSubpath();
    // The fill goes first so that the outline stays crisp on top of it.
    p.fillPath(folder, Wash(ink));
    p.drawPath(folder);
}

// The emblems stand in the folder's lower right, over a cleared patch, so the
// four folders tell apart at a glance.
void Emblem(QPainter& p, const QRectF& patch, const std::function<void()>& draw)
{
    // Clear mode erases the folder's pixels under the patch; in the normal mode a transparent fill
    // would change nothing. The restore has to come before the emblem is drawn, or the emblem
    // would erase too.
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.fillRect(patch, Qt::transparent);
    p.restore();
    draw();
}

void DiagramMark(QPainter& p, qreal x, qreal y, qreal size)
{
    // One box stands centred above two others, joined by lines. At size 7 a box is 2.52 wide, and
    // at size 13 it is 4.68.
    const qreal box = size * 0.36;
    p.drawRect(QRectF(x + (size - box) / 2, y, box, box));
    p.drawRect(QRectF(x, y + size - box, box, box));
    p.drawRect(QRectF(x + size - box, y + size - box, box, box));
    const QPointF top(x + size / 2, y + box);
    p.drawLine(top, QPointF(x + box / 2, y + size - box));
    p.drawLine(top, QPointF(x + size - box / 2, y + size - box));
}

void CheckMark(QPainter& p, qreal x, qreal y, qreal size)
{
    QPainterPath check;
    check.moveTo(x, y + size * 0.55);
    check.lineTo(x + size * 0.38, y + size);
    check.lineTo(x + size, y);
    p.drawPath(check);
}

void RuleLines(QPainter& p, qreal x, qreal y, qreal width, int lines)
{
    // Every second line ends 2 units short, like lines of text. Three lines from y = 7.5 lie at
    // 7.5, 10 and 12.5.
    for (int i = 0; i < lines; ++i)
        p.drawLine(QPointF(x, y + 2.5 * i), QPointF(x + width - (i % 2) * 2.0, y + 2.5 * i));
}

void Dot(QPainter& p, const QColor& ink, const QPointF& centre, qreal radius)
{
    p.setBrush(ink);
    p.drawEllipse(centre, radius, radius);
    // Without the reset, rectangles and paths drawn later with this painter would be filled with
    // the ink.
    p.setBrush(Qt::NoBrush);
}

// The lower right quarter of the drawing; the emblems' coordinates are chosen to fall inside it.
const QRectF kEmblemPatch(8.0, 8.0, 8.0, 8.0);

CPictureDrawing Picture(int index)
{
    switch (index) {
    case 1:  // document
        return [](QPainter& p, const QColor& ink) {
            QPainterPath page;
            page.moveTo(3.5, 1.5);
            page.lineTo(9.5, 1.5);
            page.lineTo(12.5, 4.5);
            page.lineTo(12.5, 14.5);
            page.lineTo(3.5, 14.5);
            page.closeSubpath();
            p.fillPath(page, Wash(ink));
            p.drawPath(page);
            p.drawPolyline(QPolygonF({{9.5, 1.5}, {9.5, 4.5}, {12.5, 4.5}}));
            RuleLines(p, 5.5, 7.5, 5.0, 3);
        };
    case 2:  // "Diagrams"
        return [](QPainter& p, const QColor& ink) {
            Folder(p, ink);
            // The inner function may capture by reference because Emblem calls it before
            // returning.
            Emblem(p, kEmblemPatch, [&] { DiagramMark(p, 8.5, 8.5, 7.0); });
        };
    case 3:  // "Instances"
        return [](QPainter& p, const QColor& ink) {
            Folder(p, ink);
            Emblem(p, kEmblemPatch, [&] { CheckMark(p, 9.0, 9.5, 6.0); });
        };
    case 4:  // "Constraints"
        return [](QPainter& p, const QColor& ink) {
            Folder(p, ink);
            Emblem(p, kEmblemPatch, [&] { RuleLines(p, 9.0, 9.5, 6.5, 3); });
        };
    case 5:  // "Concepts"
        return [](QPainter& p, const QColor& ink) {
            Folder(p, ink);
            Emblem(p, kEmblemPatch, [&] { Dot(p, ink, QPointF(12.0, 12.0), 3.0); });
        };
    case 10:  // diagram
        return [](QPainter& p, const QColor&) { DiagramMark(p, 1.5, 2.5, 13.0); };
    case 11:  // instance
        return [](QPainter& p, const QColor& ink) {
            p.fillRect(QRectF(2.5, 2.5, 11.0, 11.0), Wash(ink));
            p.drawRect(QRectF(2.5, 2.5, 11.0, 11.0));
            CheckMark(p, 4.5, 5.0, 7.0);
        };
    case 12:  // constraint set
        return [](QPainter& p, const QColor& ink) {
            p.fillRect(QRectF(2.5, 1.5, 11.0, 13.0), Wash(ink));
            p.drawRect(QRectF(2.5, 1.5, 11.0, 13.0));
            RuleLines(p, 4.5, 4.5, 7.0, 4);
        };
    case 13:  // concept
        return [](QPainter& p, const QColor& ink) { Dot(p, ink, QPointF(8.0, 8.0), 4.5); };
    // A number without a picture, such as 0 or 6, gives an empty drawing.
    default:
        return {};
    }
}

}  // namespace

CNavigatorImageList MakeNavigatorImages(const QPalette& palette)
{
    // Both inks come from the active colour group, so the icons do not depend on whether the
    // window is active.
    const QColor ink = palette.color(QPalette::Active, QPalette::Text);
    const QColor selectedInk = palette.color(QPalette::Active, QPalette::HighlightedText);
    CNavigatorImageList images;
    for (int i = 0; i < kNavigatorImageCount; ++i)
        images[std::size_t(i)] = DrawnIcon(Picture(i), ink, 1.1, selectedInk);
    return images;
}

// A number out of range gets image 0 instead of reading outside the list. The result refers into
// `images` and is valid only as long as that list.
const QIcon& NavigatorImage(const CNavigatorImageList& images, int index)
{
    if (index < 0 || index >= kNavigatorImageCount)
        return images[0];
    return images[std::size_t(index)];
}
