// What a screen reader says after a pick: the result, announced once without moving the focus.
#pragma once

#include <QObject>
#include <QString>

class QAccessibleInterface;
class QWidget;

// Qt has no way of its own to announce a text. A screen reader presents a notification as it
// appears, after what it is saying: Orca queues it as a message behind the picked button's
// focus and state, and lets both be heard whole. This one is a child of the form for assistive
// technology alone, not a control, so nothing is drawn; it appears anew with each result.
class PickAnnouncement : public QObject
{
    Q_OBJECT

public:
    explicit PickAnnouncement(QWidget *form);

    // The result text as the box holds it: its first line is the notification's name, the rest
    // its description.
    void announce(const QString &result);

    QString name() const { return m_name; }
    QString description() const { return m_description; }
    bool isShown() const { return m_shown; }

private:
    void show();

    QString m_name;
    QString m_description;
    bool m_shown = false;
    bool m_showing = false;
};

// The accessible interfaces of the form, which holds the announcement among its children, and of
// the announcement, for the form's accessibility factory.
QAccessibleInterface *windowAccessible(QWidget *form, PickAnnouncement *announcement);
QAccessibleInterface *announcementAccessible(PickAnnouncement *announcement);
