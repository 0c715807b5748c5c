// The option groups' accessible side: a grouping named by its heading, and each button a radio
// button whose parent is its group.
#include "optiongroup.h"

#include "statustables.h"

#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QLabel>
#include <QRadioButton>

OptionGroup::OptionGroup(QLabel *heading, const QList<QRadioButton *> &buttons, QWidget *form)
    : QObject(form)
    , m_heading(heading)
    , m_buttons(buttons)
{ }

OptionGroup *OptionGroup::of(const QRadioButton *button)
{
    const QWidget *form = button->parentWidget();
    for (OptionGroup *group : form->findChildren<OptionGroup *>(Qt::FindDirectChildrenOnly))
        if (group->buttons().contains(button))
            return group;
    return nullptr;
}

void addOptionGroups(QWidget *form, const std::array<QLabel *, 4> &labels,
                     const std::array<QRadioButton *, 7> &options)
{
    for (const Status::StatusGroup &group : Status::groups) {
        QList<QRadioButton *> members;
        for (std::size_t i = 0; i < Status::codes.size(); ++i)
            if (Status::codes[i].groupLabel == group.label)
                members.append(options[i]);
        new OptionGroup(labels[std::size_t(group.label)], members, form);
    }
    // Naming a button makes its accessible side, to tell assistive technology of the name:
    // made before its group, it is made again, in its group.
    for (QRadioButton *button : options)
        QAccessible::deleteAccessibleInterface(
            QAccessible::uniqueId(QAccessible::queryAccessibleInterface(button)));
}

QList<QAccessibleInterface *> groupedControls(const QList<QAccessibleInterface *> &controls)
{
    QList<QAccessibleInterface *> grouped;
    for (QAccessibleInterface *control : controls) {
        auto *button = qobject_cast<QRadioButton *>(control->object());
        OptionGroup *group = button ? OptionGroup::of(button) : nullptr;
        if (!group)
            grouped.append(control);
        else if (group->buttons().constFirst() == button)
            grouped.append(QAccessible::queryAccessibleInterface(group));
    }
    return grouped;
}

namespace {

class GroupAccessible : public QAccessibleObject
{
public:
    explicit GroupAccessible(OptionGroup *group)
        : QAccessibleObject(group)
    { }

    QAccessible::Role role() const override { return QAccessible::Grouping; }

    // The heading's words, without the blank the caption begins with.
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? group()->heading()->text().trimmed() : QString();
    }

    QAccessible::State state() const override { return QAccessible::State(); }

    QRect rect() const override
    {
        QRect united;
        for (const QRadioButton *button : group()->buttons())
            united |= QRect(button->mapToGlobal(QPoint(0, 0)), button->size());
        return united;
    }

    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(group()->parent());
    }

    QAccessibleInterface *child(int index) const override
    {
        return QAccessible::queryAccessibleInterface(group()->buttons().value(index));
    }

    int childCount() const override { return int(group()->buttons().size()); }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child
            ? int(group()->buttons().indexOf(qobject_cast<QRadioButton *>(child->object())))
            : -1;
    }

private:
    OptionGroup *group() const { return static_cast<OptionGroup *>(object()); }
};

// What Qt's own radio button tells, with its group as its parent and its whole rectangle, where
// a click picks it, as its place.
class GroupedOptionAccessible : public QAccessibleWidget
{
public:
    explicit GroupedOptionAccessible(QRadioButton *button)
        : QAccessibleWidget(button, QAccessible::RadioButton)
    {
        addControllingSignal(QStringLiteral("toggled(bool)"));
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = button()->isChecked();
        state.pressed = button()->isDown();
        return state;
    }

    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(OptionGroup::of(button()));
    }

    QStringList actionNames() const override
    {
        QStringList names;
        if (button()->isEnabled())
            names << toggleAction();
        return names + QAccessibleWidget::actionNames();
    }

    // A screen reader's toggle checks the button as Qt's radio button does, without a click.
    void doAction(const QString &actionName) override
    {
        if (!button()->isEnabled())
            return;
        if (actionName == toggleAction())
            button()->toggle();
        else
            QAccessibleWidget::doAction(actionName);
    }

private:
    QRadioButton *button() const { return static_cast<QRadioButton *>(widget()); }
};

} // namespace

QAccessibleInterface *optionGroupAccessible(OptionGroup *group)
{
    return new GroupAccessible(group);
}

QAccessibleInterface *groupedOptionAccessible(QRadioButton *button)
{
    return new GroupedOptionAccessible(button);
}
