#include "ui/diagrams/FDPainterCanvas.h"

#include "ui/testing/UiTest.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>

#include "core/diagrams/FDDrawingResources.h"

namespace {

// A white image drawn on through the canvas, with the solid black brush.
struct Drawn {
    template <class Draw>
    explicit Drawn(Draw draw) : image(120, 80, QImage::Format_RGB32)
    {
        image.fill(Qt::white);
        QPainter painter(&image);
        CFDPainterCanvas canvas(painter, QApplication::font(), 96);
        canvas.SelectBrush(CFDDrawingResources::Get().GetSolidBrush());
        draw(canvas);
    }
    bool IsBlack(int x, int y) const { return qGray(image.pixel(x, y)) < 64; }
    bool IsWhite(int x, int y) const { return qGray(image.pixel(x, y)) > 192; }
    QImage image;
};

}  // namespace

class FDPainterCanvasTest : public QObject {
    Q_OBJECT

private slots:
    void rectanglesLeaveOutTheirRightAndBottomEdges()
    {
        Drawn d([](CFDCanvas& c) { c.DrawRectangle({10, 10, 30, 20}); });
        QVERIFY(d.IsBlack(10, 10) && d.IsBlack(29, 19) && d.IsBlack(29, 10));
        QVERIFY(d.IsWhite(30, 15) && d.IsWhite(20, 20) && d.IsWhite(9, 15));
    }

    // Around the centre (60, 40): from the lower left counter-clockwise on
    // the screen to the lower right is the lower side; the other way round
    // it is the upper side and both flanks.
    void piesRunCounterClockwiseOnTheScreen()
    {
        const FDRect circle{30, 10, 90, 70};
        Drawn lower([&](CFDCanvas& c) { c.DrawPie(circle, {40, 70}, {80, 70}); });
        QVERIFY(lower.IsBlack(60, 60));
        QVERIFY(lower.IsWhite(60, 20) && lower.IsWhite(35, 40) && lower.IsWhite(85, 40));

        Drawn upper([&](CFDCanvas& c) { c.DrawPie(circle, {80, 70}, {40, 70}); });
        QVERIFY(upper.IsWhite(60, 60));
        QVERIFY(upper.IsBlack(60, 20) && upper.IsBlack(35, 40) && upper.IsBlack(85, 40));

        Drawn whole([&](CFDCanvas& c) { c.DrawPie(circle, {40, 70}, {40, 70}); });
        QVERIFY(whole.IsBlack(60, 60) && whole.IsBlack(60, 20) && whole.IsBlack(35, 40));
    }

    void hollowShapesFillNothing()
    {
        Drawn d([](CFDCanvas& c) {
            c.SelectBrush(CFDDrawingResources::Get().GetHollowBrush());
            c.DrawEllipse({10, 10, 50, 50});
            const FDPoint diamond[] = {{80, 10}, {70, 20}, {80, 30}, {90, 20}};
            c.DrawPolygon(diamond);
        });
        QVERIFY(d.IsWhite(30, 30) && d.IsWhite(80, 20));
        QVERIFY(!d.IsWhite(10, 30) && !d.IsWhite(80, 10));
    }

    void textIsCentredOnItsLinesAndClippedToItsBox()
    {
        int lineHeight = 0;
        int width = 0;
        Drawn d([&](CFDCanvas& c) {
            const FDSize one = c.MeasureText("MMMM");
            lineHeight = one.cy;
            width = one.cx;
            c.DrawCenteredText("MMMM\r\nM", {10, 10, 10 + width, 10 + 2 * lineHeight});
            c.DrawCenteredText("MMMMMMMMMMMM", {10, 60, 30, 75});
        });
        QVERIFY(lineHeight > 0 && width > 0);
        auto inkIn = [&](QRect area) {
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    if (!d.IsWhite(x, y))
                        return true;
            return false;
        };
        // The second line's one M stands in the middle third.
        const QRect second(10, 10 + lineHeight, width, lineHeight);
        QVERIFY(inkIn(QRect(10 + width / 3, second.top(), width / 3, lineHeight)));
        QVERIFY(!inkIn(QRect(10, second.top(), width / 4, lineHeight)));
        QVERIFY(!inkIn(QRect(31, 55, 80, 25)));
    }

    // On the screen at a zoom the canvas keeps its measures, its pen stays a
    // screen pixel, and texts whose lines would stand under a readable
    // height are left out while their boxes are drawn.
    void onTheScreenSmallTextsAreLeftOutAndThePenStaysAPixel()
    {
        const struct {
            qreal zoom;
            bool bText;
        } cases[] = {{3, true}, {1, true}, {0.2, false}};
        for (const auto& c : cases) {
            QImage image(240, 160, QImage::Format_RGB32);
            image.fill(Qt::white);
            FDSize measured;
            {
                QPainter painter(&image);
                painter.scale(c.zoom, c.zoom);
                CFDPainterCanvas canvas(painter, QApplication::font(), 96);
                canvas.DrawOnScreenAt(c.zoom);
                measured = canvas.MeasureText("MMMM");
                canvas.DrawRectangle({10, 10, 30, 20});
                canvas.DrawCenteredText("MMMM", {10, 30, 10 + measured.cx, 30 + measured.cy});
            }
            QVERIFY(measured.cx > 0);
            auto inkIn = [&](QRect area) {
                for (int y = area.top(); y <= area.bottom(); ++y)
                    for (int x = area.left(); x <= area.right(); ++x)
                        if (qGray(image.pixel(x, y)) < 192)
                            return true;
                return false;
            };
            const auto at = [&](qreal v) { return int(v * c.zoom); };
            QCOMPARE(inkIn(QRect(at(10), at(30), at(measured.cx), at(measured.cy))), c.bText);
            QVERIFY(inkIn(QRect(at(10), at(10), 2, 2)));
            // One pixel in from the outline is the box's white inside.
            if (c.zoom > 1)
                QVERIFY(!inkIn(QRect(at(10) + 1, at(15), 1, 1)));
        }
    }
};

TESSEL_UI_TEST(FDPainterCanvasTest)

#include "FDPainterCanvas_test.moc"
