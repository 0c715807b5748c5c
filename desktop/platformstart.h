// Starting the windowing platform, and a clear word when no display can be opened or used.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class QWidget;

// Qt ends a program whose display cannot be opened with abort(), leaving a core dump and a page
// of advice on platform plugins. Between these two calls, such a failure instead prints one line
// saying why and ends the program with exit code 1.
void guardPlatformStart();
void endPlatformStartGuard();

// A message Qt gave while its platform started: the category it came under (null where it came
// under none) and its text.
struct StartMessage
{
    QByteArray category;
    QString text;
};

// The one line that says why Qt could not start a windowing platform, from the messages it gave
// meanwhile and the fatal message that ended its start.
QString platformFailureLine(const QList<StartMessage> &messages, const QString &fatalMessage);

// Qt paints nothing on a screen of fewer than 15 bits a pixel (it has no image format for an
// 8-bit X display's colour map), and then crashes drawing the text box's caret; from 15 bits on
// it paints the window as designed. Where the window's screen has fewer, says so in one line
// and returns false.
bool screenCanShow(const QWidget &window);
