// A heading label's accessible side: the heading role and the caption as its name.
#include "headinglabel.h"

#include <QAccessibleWidget>

namespace {

// Qt's label reads as plain text; a heading is one to a screen reader, which says so on it and
// lets the reader tell the window's parts apart. Qt's heading role carries no level.
class HeadingAccessible : public QAccessibleWidget
{
public:
    explicit HeadingAccessible(HeadingLabel *label)
        : QAccessibleWidget(label, QAccessible::Heading)
    { }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return static_cast<const QLabel *>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

} // namespace

QAccessibleInterface *headingAccessible(HeadingLabel *label)
{
    return new HeadingAccessible(label);
}
