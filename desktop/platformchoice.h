// Which of Qt's windowing platforms the program starts on where the user has not chosen one.
#pragma once

#include <QByteArray>

class QProcessEnvironment;

// The platforms to try in turn, in the form of QT_QPA_PLATFORM, for the given environment; empty
// where the choice is the user's or there is no display to prefer.
QByteArray preferredPlatforms(const QProcessEnvironment &environment);

// Hands the preference to QApplication, so it must be called before QApplication is built.
void choosePlatform();
