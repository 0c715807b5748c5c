// The images the window shows, built in as raw pixels decoded from the designed files when the
// artwork was made (tools/decodeimages.cpp), so that the start loads no image decoder or plugin.
#pragma once

#include <QImage>

// The built-in image NAME (assets/pixels/NAME.argb) of that size, in place in the executable's
// resources where it is stored uncompressed; format is Format_ARGB32, or Format_RGB32 for an
// opaque image.
QImage builtInImage(const QString &name, const QSize &size, QImage::Format format);
