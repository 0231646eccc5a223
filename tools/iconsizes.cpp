// Writes the program icon at the icon theme's sizes, scaled without smoothing so that every
// pixel keeps one colour of the 32-pixel art.
// Usage: iconsizes FOLDER NAME SIZE...   writes FOLDER/<SIZE>x<SIZE>/apps/NAME.png

#include "display/pictures.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>

namespace {

// Nearest neighbour, sampled at each output pixel's centre; a centre on the line between two
// source pixels takes the upper or left one, as ImageMagick's -sample does. A whole factor
// duplicates pixels.
int sourceIndex(int index, int sourceSize, int size)
{
    return ((2 * index + 1) * sourceSize - 1) / (2 * size);
}

QImage sampled(const QImage& source, int size)
{
    QImage result(size, size, QImage::Format_ARGB32);
    for (int y = 0; y < size; ++y) {
        const int sourceY = sourceIndex(y, source.height(), size);
        for (int x = 0; x < size; ++x)
            result.setPixel(x, y, source.pixel(sourceIndex(x, source.width(), size), sourceY));
    }
    return result;
}

bool writeIcon(const QImage& icon, const QString& folder, const QString& name, int size)
{
    const QString sizeFolder = QStringLiteral("%1/%2x%2/apps").arg(folder).arg(size);
    const QString file = sizeFolder + QLatin1Char('/') + name + QStringLiteral(".png");
    if (QDir().mkpath(sizeFolder) && sampled(icon, size).save(file))
        return true;
    std::fprintf(stderr, "iconsizes: cannot write %s\n", qPrintable(file));
    return false;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: iconsizes FOLDER NAME SIZE...\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    const QImage icon = zok::programIconPixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    for (int i = 3; i < argc; ++i) {
        const int size = QString::fromLocal8Bit(argv[i]).toInt();
        if (size <= 0) {
            std::fprintf(stderr, "iconsizes: not a size: %s\n", argv[i]);
            return 2;
        }
        if (!writeIcon(icon, folder, name, size))
            return 1;
    }
    return 0;
}
