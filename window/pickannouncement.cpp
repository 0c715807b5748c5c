// The pick's result as a notification that appears each time a code is picked.
#include "pickannouncement.h"

#include <QAccessibleWidget>

PickAnnouncement::PickAnnouncement(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(0, 0);
    // Nothing to announce before the first pick.
    hide();
}

void PickAnnouncement::announce(const QString &result)
{
    const QStringList lines = result.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // Hidden while it changes, so that the reader hears the new result when it appears, and
    // never the old one renamed.
    hide();
    setAccessibleName(lines.value(0));
    setAccessibleDescription(lines.mid(1).join(u' '));
    // A button tells that it is now checked after it has reported its pick: the result appears
    // once the event loop is back, after that, so that the reader says "checked" first.
    QMetaObject::invokeMethod(this, &QWidget::show, Qt::QueuedConnection);
}

QAccessibleInterface *announcementAccessible(PickAnnouncement *announcement)
{
    return new QAccessibleWidget(announcement, QAccessible::Notification);
}
