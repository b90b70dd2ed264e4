#include "ui/modeltree/ElementImages.h"

#include "ui/testing/UiTest.h"

#include <QImage>
#include <QPixmap>
#include <QTest>

namespace {

QPalette Palette(QColor text, QColor highlightedText)
{
    QPalette palette;
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::HighlightedText, highlightedText);
    return palette;
}

QImage Picture(const CElementImageList& images, int index, qreal scale, QIcon::Mode mode = QIcon::Normal)
{
    return images[std::size_t(index)]
        .pixmap(QSize(16, 16), scale, mode)
        .toImage()
        .convertToFormat(QImage::Format_ARGB32);
}

bool IsEmpty(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return false;
    return true;
}

// The colour of the most opaque pixel: what the picture is drawn in.
QColor Ink(const QImage& image)
{
    QRgb best = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > qAlpha(best))
                best = image.pixel(x, y);
    return QColor::fromRgba(best);
}

}  // namespace

class ElementImagesTest : public QObject {
    Q_OBJECT

private slots:
    // Every picture exists at the device scale it is shown at, so none is
    // scaled up from a 16-pixel bitmap.
    void picturesAreDrawnAtTheDeviceScale_data()
    {
        QTest::addColumn<qreal>("scale");
        QTest::newRow("1x") << 1.0;
        QTest::newRow("1.5x") << 1.5;
        QTest::newRow("2x") << 2.0;
        QTest::newRow("3x") << 3.0;
    }
    void picturesAreDrawnAtTheDeviceScale()
    {
        QFETCH(qreal, scale);
        const CElementImageList images = MakeElementImages(Palette(Qt::black, Qt::white));
        for (int i = 0; i < kElementImageCount; ++i) {
            const QPixmap pixmap = images[std::size_t(i)].pixmap(QSize(16, 16), scale);
            QCOMPARE(pixmap.size(), QSize(16, 16) * scale);
            QCOMPARE(pixmap.devicePixelRatio(), scale);
        }
    }

    // 0 and 9 are empty; the others are eight different pictures.
    void eightDistinctPicturesAndTwoEmptyOnes()
    {
        const CElementImageList images = MakeElementImages(Palette(Qt::black, Qt::white));
        for (qreal scale : {1.0, 2.0}) {
            QVERIFY(IsEmpty(Picture(images, 0, scale)));
            QVERIFY(IsEmpty(Picture(images, 9, scale)));
            for (int i = 1; i <= 8; ++i) {
                QVERIFY2(!IsEmpty(Picture(images, i, scale)), qPrintable(QString::number(i)));
                for (int j = 1; j < i; ++j)
                    QVERIFY2(Picture(images, i, scale) != Picture(images, j, scale),
                             qPrintable(QStringLiteral("%1 and %2").arg(i).arg(j)));
            }
        }
        // Filled pictures are filled where the hollow ones are not.
        const QImage filled = Picture(images, 1, 2.0);
        const QImage hollow = Picture(images, 3, 2.0);
        QCOMPARE(qAlpha(filled.pixel(12, 15)), 255);
        QCOMPARE(qAlpha(hollow.pixel(12, 15)), 0);
    }

    // Drawn in the palette's text colour, and for a selected row in its
    // highlighted text colour, so a dark palette gets light pictures.
    void picturesFollowThePalette()
    {
        const QColor light(235, 235, 235);
        const QColor onHighlight(255, 255, 0);
        const CElementImageList dark = MakeElementImages(Palette(light, onHighlight));
        for (int i = 1; i <= 8; ++i) {
            QCOMPARE(Ink(Picture(dark, i, 2.0)).rgb(), light.rgb());
            QCOMPARE(Ink(Picture(dark, i, 2.0, QIcon::Selected)).rgb(), onHighlight.rgb());
        }
    }

    void anIndexOutsideTheListGivesTheEmptyPicture()
    {
        const CElementImageList images = MakeElementImages(Palette(Qt::black, Qt::white));
        QCOMPARE(ElementImage(images, -1).cacheKey(), images[0].cacheKey());
        QCOMPARE(ElementImage(images, 10).cacheKey(), images[0].cacheKey());
        QCOMPARE(ElementImage(images, 7).cacheKey(), images[7].cacheKey());
    }
};

TESSEL_UI_TEST(ElementImagesTest)
#include "ElementImages_test.moc"
