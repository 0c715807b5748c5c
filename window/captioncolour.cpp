// Contrast as screen-reading guidelines measure it: the ratio of the relative luminances of the
// two colours in linear sRGB, each lightened by 0.05.
#include "captioncolour.h"

#include <algorithm>
#include <array>

namespace {

// The fifth root of x in (0, 1], by Newton's method from above, where it falls steadily.
constexpr double fifthRoot(double x)
{
    double root = 1;
    for (;;) {
        const double squared = root * root;
        const double next = (4 * root + x / (squared * squared)) / 5;
        if (next >= root)
            return root;
        root = next;
    }
}

// sRGB's transfer curve for each of the 256 levels of a colour component, worked out by the
// compiler: its power of 2.4 is the square times the fifth root of the square. libm is loaded
// anyway (libstdc++ needs it), but a call of pow() at start makes 192 KiB more of it resident:
// std::pow here raised the start's peak memory by 0.21 MiB (quartiles +0.11 to +0.36, 40 runs;
// docs/benchmarks.md, "The savings measured"), a tenth of the program's 2 MiB budget.
constexpr std::array<double, 256> linearLevels()
{
    std::array<double, 256> levels {};
    for (int level = 0; level < 256; ++level) {
        const double component = level / 255.0;
        const double t = (component + 0.055) / 1.055;
        levels[std::size_t(level)] =
            component <= 0.04045 ? component / 12.92 : t * t * fifthRoot(t * t);
    }
    return levels;
}

constexpr std::array<double, 256> linear = linearLevels();

double luminance(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear[std::size_t(rgb.red())] + 0.7152 * linear[std::size_t(rgb.green())]
        + 0.0722 * linear[std::size_t(rgb.blue())];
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
