// The shared tables in Qt's own types, at the desktop window's edge: their texts as QString,
// their colours as QColor, their pixel rectangles as QRect.
#pragma once

#include "controltable.h"
#include "statustables.h"

#include <QColor>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringView>

#include <string_view>

inline QString toQString(std::u16string_view text)
{
    return QStringView(text.data(), qsizetype(text.size())).toString();
}

inline std::u16string toU16String(const QString &text)
{
    return text.toStdU16String();
}

constexpr QColor toQColor(Status::Rgb rgb)
{
    return QColor(rgb.red, rgb.green, rgb.blue);
}

constexpr QRect toQRect(const PixelRect &rect)
{
    return QRect(rect.left, rect.top, rect.width, rect.height);
}

constexpr QSize toQSize(const PixelSize &size)
{
    return QSize(size.width, size.height);
}
