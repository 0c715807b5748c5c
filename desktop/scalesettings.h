// Scale settings of the environment that Qt does not survive, set aside before Qt reads them.
#pragma once

#include <QByteArray>
#include <QStringList>

#include <optional>

// The variables as the environment holds them; one that is not set has no value.
struct ScaleSettings
{
    std::optional<QByteArray> scaleFactor; // QT_SCALE_FACTOR
    std::optional<QByteArray> screenScaleFactors; // QT_SCREEN_SCALE_FACTORS
    std::optional<QByteArray> fontDpi; // QT_FONT_DPI
};

// Drops from the settings each scale factor, the global one or a screen's, that is not a finite
// number from 0.25 to 8, and a font resolution that is not a whole number from 24 to 960 dots per
// inch, and returns one line for each, saying what was ignored and why. Qt 6.4 crashes on a
// negative factor, hangs for ever on 0, infinity or a huge one, and makes a window of gigabytes
// on a large one or a large resolution. What is left is what Qt would make of the rest: it skips
// a factor of the list by itself where it cannot read one.
QStringList dropBadScaleSettings(ScaleSettings &settings);

// The same on the program's own environment, with the lines on standard error; to be called
// before QApplication is made, which reads the variables.
void ignoreBadScaleSettings();
