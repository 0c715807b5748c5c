// A heading label's accessible side: the heading role, the caption as its name and, from Qt 6.8,
// its level as an attribute.
#include "headinglabel.h"

#include <QAccessibleWidget>

HeadingLabel::HeadingLabel(const QString &text, int level, QWidget *parent)
    : QLabel(text, parent)
    , m_level(level)
{ }

namespace {

// Qt's label reads as plain text; a heading is one to a screen reader, which says so on it, with
// its level, and lets the reader move from heading to heading.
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

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
// Qt 6.8 tells a heading's level as its attribute, to AT-SPI as to UI Automation.
class LevelledHeadingAccessible : public HeadingAccessible, public QAccessibleAttributesInterface
{
public:
    using HeadingAccessible::HeadingAccessible;

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::AttributesInterface)
            return static_cast<QAccessibleAttributesInterface *>(this);
        return HeadingAccessible::interface_cast(t);
    }

    QList<QAccessible::Attribute> attributeKeys() const override
    {
        return {QAccessible::Attribute::Level};
    }

    QVariant attributeValue(QAccessible::Attribute key) const override
    {
        if (key == QAccessible::Attribute::Level)
            return static_cast<const HeadingLabel *>(widget())->headingLevel();
        return QVariant();
    }
};
#endif

} // namespace

QAccessibleInterface *headingAccessible(HeadingLabel *label)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    return new LevelledHeadingAccessible(label);
#else
    return new HeadingAccessible(label);
#endif
}
