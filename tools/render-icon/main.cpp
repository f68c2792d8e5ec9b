// render-icon SVG PNG SIZE: the build's one way from the icons' SVG to the
// PNGs of the icon theme and the install disk, with the renderer that tovk
// draws its window icon with, so that every size shows the same picture.
// The PNG holds no time or text chunk: two builds give the same bytes.
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "Aufruf: render-icon SVG PNG GRÖSSE\n");
        return 64;
    }
    const int size = std::atoi(argv[3]);
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid() || size <= 0 || size > 1024) {
        std::fprintf(stderr, "render-icon: %s ist kein lesbares SVG-Bild\n", argv[1]);
        return 1;
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    if (!image.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "render-icon: %s kann nicht geschrieben werden\n", argv[2]);
        return 1;
    }
    return 0;
}
