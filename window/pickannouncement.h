// What a screen reader says after a pick: the result, announced once without moving the focus.
#pragma once

#include <QWidget>

class QAccessibleInterface;

// Qt has no way of its own to announce a text. A screen reader presents a notification as it
// appears: this one takes no room and draws nothing, and appears anew with each result.
class PickAnnouncement : public QWidget
{
    Q_OBJECT

public:
    explicit PickAnnouncement(QWidget *parent = nullptr);

    // The result text as the box holds it: its first line is the notification's name, the rest
    // its description.
    void announce(const QString &result);
};

// The accessible interface of a PickAnnouncement, for the form's accessibility factory.
QAccessibleInterface *announcementAccessible(PickAnnouncement *announcement);
