// Wraps the built-in pixels as a QImage without copying or decoding them.
#include "builtinimage.h"

#include <QResource>

// The pixel words are stored little-endian, as every platform the program is built for keeps them.
static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN);

QImage builtInImage(const QString &name, const QSize &size, QImage::Format format)
{
    const QResource pixels(QStringLiteral(":/pixels/%1.argb").arg(name));
    if (pixels.compressionAlgorithm() != QResource::NoCompression
        || pixels.size() != qint64(size.width()) * size.height() * 4)
        qFatal("the built-in image %s is not %dx%d uncompressed pixels", qPrintable(name),
               size.width(), size.height());
    return QImage(pixels.data(), size.width(), size.height(), format);
}
