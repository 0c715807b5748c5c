// The colour of a caption on a fixed, designed background.
#pragma once

#include <QColor>

// The system's caption colour where it reads well on the background (a contrast ratio of at
// least 4.5 to 1), black where it does not: the designed backgrounds are all light, and a dark
// desktop's light text on them would be unreadable.
QColor readableCaptionColour(const QColor &system, const QColor &background);

// The contrast ratio of two colours, from 1 (none) to 21 (black on white).
double contrastRatio(const QColor &first, const QColor &second);
