// A group of option buttons as a screen reader meets it: one element named by the group's
// heading that holds the group's buttons, so that a listener who reaches a button hears its
// group.
#pragma once

#include <QList>
#include <QObject>

#include <array>

class QAccessibleInterface;
class QLabel;
class QRadioButton;
class QWidget;

// Not a widget: the buttons stay where the window places them, children of the form; the group
// exists for assistive technology alone.
class OptionGroup : public QObject
{
    Q_OBJECT

public:
    OptionGroup(QLabel *heading, const QList<QRadioButton *> &buttons, QWidget *form);

    QLabel *heading() const { return m_heading; }
    const QList<QRadioButton *> &buttons() const { return m_buttons; }

    // The group of a button of the form, or none.
    static OptionGroup *of(const QRadioButton *button);

private:
    QLabel *m_heading;
    QList<QRadioButton *> m_buttons;
};

// The three groups of the status tables, each of its heading and its buttons in tab order.
void addOptionGroups(QWidget *form, const std::array<QLabel *, 4> &labels,
                     const std::array<QRadioButton *, 7> &options);

// The form's controls as its accessible children: where the form has option groups, each in the
// place of its first button, holding the buttons.
QList<QAccessibleInterface *> groupedControls(const QList<QAccessibleInterface *> &controls);

// The accessible interfaces of a group and of a grouped button, for the form's accessibility
// factory.
QAccessibleInterface *optionGroupAccessible(OptionGroup *group);
QAccessibleInterface *groupedOptionAccessible(QRadioButton *button);
