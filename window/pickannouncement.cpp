// The pick's result as a notification that appears each time a code is picked, and the form's
// accessible side, which holds it after the controls.
#include "pickannouncement.h"

#include "optiongroup.h"

#ifdef Q_OS_WIN
#include "uianotification.h"
#endif

#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QWidget>

namespace {

// The form, as a window, with the announcement as its last child.
class FormAccessible : public QAccessibleWidget
{
public:
    FormAccessible(QWidget *form, PickAnnouncement *announcement)
        : QAccessibleWidget(form, QAccessible::Window)
        , m_announcement(announcement)
    { }

    int childCount() const override { return int(controls().size()) + 1; }

    QAccessibleInterface *child(int index) const override
    {
        const QList<QAccessibleInterface *> children = controls();
        if (index == children.size())
            return QAccessible::queryAccessibleInterface(m_announcement);
        return children.value(index);
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const QList<QAccessibleInterface *> children = controls();
        if (child && child->object() == m_announcement)
            return int(children.size());
        return int(children.indexOf(const_cast<QAccessibleInterface *>(child)));
    }

private:
    QList<QAccessibleInterface *> controls() const
    {
        QList<QAccessibleInterface *> widgets;
        for (int i = 0; i < QAccessibleWidget::childCount(); ++i)
            widgets.append(QAccessibleWidget::child(i));
        return groupedControls(widgets);
    }

    PickAnnouncement *m_announcement;
};

class AnnouncementAccessible : public QAccessibleObject
{
public:
    explicit AnnouncementAccessible(PickAnnouncement *announcement)
        : QAccessibleObject(announcement)
    { }

    QAccessible::Role role() const override { return QAccessible::Notification; }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            return announcement()->name();
        case QAccessible::Description:
            return announcement()->description();
        default:
            return QString();
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.invisible = !announcement()->isShown();
        return state;
    }

    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(announcement()->parent());
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

private:
    PickAnnouncement *announcement() const { return static_cast<PickAnnouncement *>(object()); }
};

} // namespace

PickAnnouncement::PickAnnouncement(QWidget *form)
    : QObject(form)
{
    setObjectName(QStringLiteral("announcement"));
}

void PickAnnouncement::announce(const QString &result)
{
    const QStringList lines = result.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // Hidden while it changes, so that a reader hears the new result when it appears, and never
    // the old one renamed.
    if (m_shown) {
        m_shown = false;
        QAccessibleEvent hidden(this, QAccessible::ObjectHide);
        QAccessible::updateAccessibility(&hidden);
    }
    const QString name = lines.value(0);
    const QString description = lines.mid(1).join(u' ');
    // A reader keeps the texts it has read until it is told that they changed: without these
    // events Orca 48 announced every later pick with the first pick's result.
    if (name != m_name) {
        m_name = name;
        QAccessibleEvent renamed(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&renamed);
    }
    if (description != m_description) {
        m_description = description;
        QAccessibleEvent redescribed(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&redescribed);
    }
    // A button tells that it is now checked after it has reported its pick: the result appears
    // once the event loop is back, after that, so that a reader says "checked" first.
    if (!m_showing)
        QMetaObject::invokeMethod(this, &PickAnnouncement::show, Qt::QueuedConnection);
    m_showing = true;
}

void PickAnnouncement::show()
{
    m_showing = false;
    m_shown = true;
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
#ifdef Q_OS_WIN
    // Qt's UI Automation raises nothing for a notification that appears: a Windows screen
    // reader is told the same result, as the box shows it, by UI Automation's notification.
    if (QAccessible::isActive())
        raiseUiaNotification(static_cast<QWidget *>(parent()),
                             m_name + QStringLiteral("\r\n") + m_description);
#endif
}

QAccessibleInterface *windowAccessible(QWidget *form, PickAnnouncement *announcement)
{
    return new FormAccessible(form, announcement);
}

QAccessibleInterface *announcementAccessible(PickAnnouncement *announcement)
{
    return new AnnouncementAccessible(announcement);
}
