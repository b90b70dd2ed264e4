#pragma once

#include <QColor>
#include <QIcon>

#include <functional>

class QPainter;

// The program's pictures are drawn in code on a 16 by 16 grid, so that they
// stay sharp at any device scale and follow the palette. `draw` paints with
// the ink it is given; the painter comes antialiased, with a round pen of
// that ink and `penWidth`, on a transparent pixmap.
using CPictureDrawing = std::function<void(QPainter& painter, const QColor& ink)>;

// An icon of the picture at every device scale it may be shown at. With a
// `selectedInk`, selected rows show the picture in that ink.
QIcon DrawnIcon(const CPictureDrawing& draw, const QColor& ink, qreal penWidth, const QColor& selectedInk = {});
