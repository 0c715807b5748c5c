// What a Windows screen reader is told of a pick that Qt's UI Automation does not tell it: the
// result, as UI Automation's notification.
#pragma once

class QString;
class QWidget;

// Raises UI Automation's notification with the text on the window's own element, to be said
// after what the screen reader is saying (the picked button). Windows 10 1709 brought the
// notification; where UI Automation has none (an older Windows, a Wine before 10), nothing is
// raised and the program goes on.
void raiseUiaNotification(QWidget *window, const QString &text);
