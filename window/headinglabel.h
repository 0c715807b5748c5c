// A label that heads the window or a group of option buttons, and tells screen readers so, with
// its level: 1 for the window's heading, 2 for a group's, as the page's h1 and h2 are.
#pragma once

#include <QLabel>

class QAccessibleInterface;

class HeadingLabel : public QLabel
{
    Q_OBJECT
    // Qt 6.4's accessibility has no attribute for a heading's level: the UI Automation of the
    // project's Qt 6.4 for Windows reads this property instead (packaging/qt/patches/6.4/).
    Q_PROPERTY(int headingLevel READ headingLevel CONSTANT)

public:
    HeadingLabel(const QString &text, int level, QWidget *parent);

    int headingLevel() const { return m_level; }

private:
    const int m_level;
};

// The accessible interface of a HeadingLabel, for the form's accessibility factory.
QAccessibleInterface *headingAccessible(HeadingLabel *label);
