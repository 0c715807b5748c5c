// Contrast as screen-reading guidelines measure it: the ratio of the relative luminances of the
// two colours in linear sRGB, each lightened by 0.05.
#include "captioncolour.h"

#include <algorithm>
#include <cmath>

namespace {

double linear(double component)
{
    return component <= 0.04045 ? component / 12.92 : std::pow((component + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &colour)
{
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF())
        + 0.0722 * linear(colour.blueF());
}

} // namespace

double contrastRatio(const QColor &first, const QColor &second)
{
    const double a = luminance(first);
    const double b = luminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor readableCaptionColour(const QColor &system, const QColor &background)
{
    constexpr double readable = 4.5;
    return contrastRatio(system, background) >= readable ? system : QColor(Qt::black);
}
