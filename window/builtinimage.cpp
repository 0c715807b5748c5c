// Wraps the built-in pixels as a QImage: in place, without copying or decoding them, where they
// are stored uncompressed; else unpacked into an image of their own.
#include "builtinimage.h"

#include <QResource>

#include <cstring>

// The pixel words are stored little-endian, as every platform the program is built for keeps them.
static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN);

namespace {

[[noreturn]] void wrongSize(const QString &name, const QSize &size)
{
    qFatal("the built-in image %s is not %dx%d pixels", qPrintable(name), size.width(),
           size.height());
}

} // namespace

QImage builtInImage(const QString &name, const QSize &size, QImage::Format format)
{
    const QResource pixels(QStringLiteral(":/pixels/%1.argb").arg(name));
    const qint64 bytes = qint64(size.width()) * size.height() * 4;
    if (pixels.compressionAlgorithm() == QResource::NoCompression) {
        if (pixels.size() != bytes)
            wrongSize(name, size);
        return QImage(pixels.data(), size.width(), size.height(), format);
    }
    const QByteArray unpacked = pixels.uncompressedData();
    QImage image(size, format);
    if (unpacked.size() != bytes || image.sizeInBytes() != bytes)
        wrongSize(name, size);
    std::memcpy(image.bits(), unpacked.constData(), std::size_t(bytes));
    return image;
}
