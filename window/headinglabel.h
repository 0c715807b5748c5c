// A label that heads the window or a group of option buttons, and tells screen readers so.
#pragma once

#include <QLabel>

class QAccessibleInterface;

class HeadingLabel : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;
};

// The accessible interface of a HeadingLabel, for the form's accessibility factory.
QAccessibleInterface *headingAccessible(HeadingLabel *label);
