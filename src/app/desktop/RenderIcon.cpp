// Renders the program's SVG icon as PNG files of the sizes that desktops look
// for in the icon theme, at build time, so that no picture is kept twice in
// the sources.
//
//   tessel_render_icon ICON.svg OUT_FOLDER SIZE...
// writes OUT_FOLDER/SIZExSIZE.png for each size.

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: tessel_render_icon ICON.svg OUT_FOLDER SIZE...\n");
        return 2;
    }
    QSvgRenderer renderer(args[1]);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "tessel_render_icon: cannot read %s\n", qPrintable(args[1]));
        return 1;
    }
    for (const QString& sizeText : args.mid(3)) {
        const int size = sizeText.toInt();
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        painter.end();
        const QString path = QStringLiteral("%1/%2x%2.png").arg(args[2]).arg(size);
        if (size <= 0 || !image.save(path)) {
            std::fprintf(stderr, "tessel_render_icon: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
