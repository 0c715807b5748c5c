// Decodes the designed images the window shows (the banner's JPEGs, the icon's ICO and PNGs) into
// the raw pixels the program is built with, so that it starts without any image decoder.
//   decodeimages ASSETS_DIR
// Each image becomes ASSETS_DIR/pixels/NAME.argb: its rows of 32-bit pixels, top to bottom, each
// pixel 0xAARRGGBB stored little-endian, as QImage holds Format_ARGB32 on every platform the
// program is built for.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QtEndian>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: decodeimages ASSETS_DIR\n");
        return 2;
    }
    const QDir assets(QString::fromLocal8Bit(argv[1]));
    assets.mkpath(QStringLiteral("pixels"));
    const struct
    {
        const char *designed;
        const char *raw;
    } images[] = {
        {"banner.jpg", "banner"},
        {"banner@2x.jpg", "banner@2x"},
        {"icons/statusicon-16.png", "statusicon-16"},
        {"statusicon.ico", "statusicon-32"},
        {"icons/statusicon-48.png", "statusicon-48"},
    };
    for (const auto &image : images) {
        const QImage decoded = QImage(assets.filePath(QLatin1String(image.designed)))
                                   .convertToFormat(QImage::Format_ARGB32);
        if (decoded.isNull()) {
            std::fprintf(stderr, "cannot read %s\n", image.designed);
            return 1;
        }
        QByteArray pixels;
        pixels.reserve(decoded.width() * decoded.height() * 4);
        for (int y = 0; y < decoded.height(); ++y) {
            const auto *row = reinterpret_cast<const QRgb *>(decoded.constScanLine(y));
            for (int x = 0; x < decoded.width(); ++x) {
                const quint32 pixel = qToLittleEndian<quint32>(row[x]);
                pixels.append(reinterpret_cast<const char *>(&pixel), sizeof pixel);
            }
        }
        QFile out(assets.filePath(QStringLiteral("pixels/%1.argb").arg(QLatin1String(image.raw))));
        if (!out.open(QIODevice::WriteOnly) || out.write(pixels) != pixels.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(out.fileName()));
            return 1;
        }
    }
    return 0;
}
