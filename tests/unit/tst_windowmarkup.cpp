// The page's window as its markup and styles place it, built natively: every control's element
// sits where the design puts the control, and only the designed controls are shown.
#include "controltable.h"
#include "designed.h"
#include "windowmarkup.h"

#include <QRegularExpression>
#include <QStringView>
#include <QTest>

namespace {

QString qString(std::u16string_view text)
{
    return QStringView(text.data(), qsizetype(text.size())).toString();
}

// The page names a control as the desktop window does, with an underscore for the parentheses.
QString elementId(const QString &designedName)
{
    return QString(designedName).replace(u'(', u'_').remove(u')');
}

const ControlRow *rowOfElement(const QString &id)
{
    for (const ControlRow &row : controlTable)
        if (qString(WindowMarkup::controlId(row.kind, row.index)) == id)
            return &row;
    return nullptr;
}

// A length of a style, "12.5em" or "2px", in CSS pixels (16 to the em at the window's font
// size); -1 where the style has none.
double cssPixels(const QString &style, const QString &property)
{
    const QRegularExpression declaration(QStringLiteral("(?:^|; )%1: ([0-9.]+)(em|px)(?:;|$)")
                                             .arg(QRegularExpression::escape(property)));
    const QRegularExpressionMatch match = declaration.match(style);
    if (!match.hasMatch())
        return -1;
    return match.captured(1).toDouble() * (match.captured(2) == QLatin1String("em") ? 16 : 1);
}

// The start tag of the element with the id, in the controls' markup.
QString startTag(const QString &id)
{
    const QString markup = qString(WindowMarkup::controls());
    const QRegularExpression tag(
        QStringLiteral("<[a-z0-9]+ id=\"%1\"[^>]*>").arg(QRegularExpression::escape(id)));
    return tag.match(markup).captured(0);
}

int attributeValue(const QString &tag, const QString &name)
{
    const QRegularExpression attribute(QStringLiteral(" %1=\"(\\d+)\"").arg(name));
    const QRegularExpressionMatch match = attribute.match(tag);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

} // namespace

class TestWindowMarkup : public QObject
{
    Q_OBJECT

private slots:
    void controlsSitWhereDesigned_data();
    void controlsSitWhereDesigned();
    void everyControlIsDesigned();
};

void TestWindowMarkup::controlsSitWhereDesigned_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QRect>("designed");
    QTest::addColumn<bool>("shown");
    for (const Designed::Control &control : Designed::controls())
        QTest::newRow(qPrintable(control.name))
            << elementId(control.name) << control.twips << control.shown;
}

// In twips, 15 to a CSS pixel as to a pixel of the desktop window. The banner's picture box takes
// its size from the image and its border.
void TestWindowMarkup::controlsSitWhereDesigned()
{
    QFETCH(QString, id);
    QFETCH(QRect, designed);
    QFETCH(bool, shown);

    const ControlRow *row = rowOfElement(id);
    QVERIFY2(row, qPrintable(QStringLiteral("no element %1 in the page's window").arg(id)));
    const QString tag = startTag(id);
    QVERIFY2(!tag.isEmpty(), qPrintable(QStringLiteral("no element %1 in the markup").arg(id)));
    const QString style = qString(WindowMarkup::controlStyle(*row));

    double width = cssPixels(style, QStringLiteral("width"));
    double height = cssPixels(style, QStringLiteral("height"));
    if (width < 0 && height < 0) {
        const double border = cssPixels(style, QStringLiteral("border-width"));
        width = attributeValue(tag, QStringLiteral("width")) + 2 * border;
        height = attributeValue(tag, QStringLiteral("height")) + 2 * border;
    }
    const QRectF placed(cssPixels(style, QStringLiteral("left")) * 15,
                        cssPixels(style, QStringLiteral("top")) * 15, width * 15, height * 15);
    QVERIFY2(placed == QRectF(designed),
             qPrintable(QStringLiteral("%1 is at %2,%3 %4x%5 twips (style \"%6\"), designed at "
                                       "%7,%8 %9x%10")
                            .arg(id)
                            .arg(placed.left())
                            .arg(placed.top())
                            .arg(placed.width())
                            .arg(placed.height())
                            .arg(style)
                            .arg(designed.left())
                            .arg(designed.top())
                            .arg(designed.width())
                            .arg(designed.height())));
    QVERIFY2(tag.contains(QLatin1String(" hidden")) != shown, qPrintable(tag));
}

// The page shows no control that the design does not have.
void TestWindowMarkup::everyControlIsDesigned()
{
    QStringList designed;
    for (const Designed::Control &control : Designed::controls())
        designed << elementId(control.name);
    for (const ControlRow &row : controlTable) {
        const QString id = qString(WindowMarkup::controlId(row.kind, row.index));
        QVERIFY2(designed.contains(id), qPrintable(id));
    }
    QCOMPARE(qsizetype(controlTable.size()), designed.size());
}

QTEST_APPLESS_MAIN(TestWindowMarkup)
#include "tst_windowmarkup.moc"
