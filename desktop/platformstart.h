// Starting the windowing platform, and a clear word when no display can be opened or used.
#pragma once

#include "commandline.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

// Qt ends a program whose display cannot be opened with abort(), leaving a core dump and a page
// of advice on platform plugins. Between these two calls, such a failure instead prints one line
// saying why and ends the program with exit code 1. The arguments are the program's, which the
// start reads for the platform and the display asked for.
void guardPlatformStart(int argc, char *argv[]);
void endPlatformStartGuard();

// A message Qt gave while its platform started: the category it came under (null where it came
// under none) and its text.
struct StartMessage
{
    QByteArray category;
    QString text;
};

// What the program finds out for itself once Qt's start has failed, rather than from Qt's
// English: the platforms asked for and those installed, and whether anything answers at the
// displays named.
struct StartCircumstances
{
    // In the order Qt tries them, each as its plugin names it, without its options. Where none
    // is given, Qt's own platform, which a Qt may not name.
    QStringList platformsAsked;
    bool platformGiven = false;
    QStringList platformsInstalled;
    // The X display named by -display or DISPLAY; empty where none is.
    QByteArray xDisplay;
    bool xDisplayAnswers = false;
    // The Wayland display named by WAYLAND_DISPLAY, or Qt's default, and its socket's full
    // path, empty where the name is not a path and XDG_RUNTIME_DIR is not set.
    QByteArray waylandDisplay;
    QByteArray waylandSocket;
    bool waylandDisplayAnswers = false;
};

// The circumstances of a start with the given arguments (the program's name first), as the
// environment, the installed plugins and the displays' sockets have them now.
StartCircumstances startCircumstances(const QStringList &arguments, const QString &defaultPlatform);

// The one line that says why Qt could not start a windowing platform, in the given language:
// the program's own words on the first platform asked that is installed, with Qt's reason, as
// Qt gave it, where the display answers all the same; or the platforms there are.
QString platformFailureLine(const StartCircumstances &circumstances,
                            const QList<StartMessage> &messages, const QString &fatalMessage,
                            UsageLanguage language);

// Qt paints nothing on a screen of fewer than 15 bits a pixel (it has no image format for an
// 8-bit X display's colour map), and then crashes drawing the text box's caret; from 15 bits on
// it paints the window as designed. Where the window's screen has fewer, says so in one line
// and returns false.
bool screenCanShow(const QWidget &window);
