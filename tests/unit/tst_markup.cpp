// The web page's markup writer: the program's texts go into the page as text, whatever they hold.
#include "markup.h"

#include <QStringView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Copies the UTF-16 text into a QString, so that QCOMPARE can compare it and print it when it
// differs. The cast is there because Qt counts lengths in a signed type.
QString qString(std::u16string_view text)
{
    return QStringView(text.data(), qsizetype(text.size())).toString();
}

} // namespace

// One test feeds the same text through an attribute and an element's content, row by row; the
// other builds a small tree and checks the order of its tags. Both read the result through take(),
// which also ends whatever is still open.
class MarkupTest : public QObject
{
    Q_OBJECT

private slots:
    void textAndValuesAreEscaped_data();
    void textAndValuesAreEscaped();
    void elementsNestAndEndInOrder();
};

// A row gives the source and its two expected forms. They differ in one character: a double quote
// stays as it is in text and becomes &quot; in a value.
void MarkupTest::textAndValuesAreEscaped_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("asText");
    QTest::addColumn<QString>("asValue");

    QTest::newRow("Bulgarian and blanks as they are")
        << u" Незастрашен (LC/Least Concern) "_s << u" Незастрашен (LC/Least Concern) "_s
        << u" Незастрашен (LC/Least Concern) "_s;
    QTest::newRow("an element's start") << u"a <b> c"_s << u"a &lt;b&gt; c"_s << u"a &lt;b&gt; c"_s;
    // Text that already looks escaped is escaped again, so &amp; turns into &amp;amp; and the page
    // shows the characters of the source rather than what they would stand for.
    QTest::newRow("a character reference") << u"&amp; & &#x41;"_s << u"&amp;amp; &amp; &amp;#x41;"_s
                                           << u"&amp;amp; &amp; &amp;#x41;"_s;
    QTest::newRow("an attribute's end")
        << u"x\" onclick=\"y"_s << u"x\" onclick=\"y"_s << u"x&quot; onclick=&quot;y"_s;
    QTest::newRow("special characters only")
        << u"<&\">"_s << u"&lt;&amp;\"&gt;"_s << u"&lt;&amp;&quot;&gt;"_s;
    QTest::newRow("empty") << QString() << QString() << QString();
}

void MarkupTest::textAndValuesAreEscaped()
{
    QFETCH(QString, text);
    QFETCH(QString, asText);
    QFETCH(QString, asValue);
    const std::u16string source = text.toStdU16String();

    Markup markup;
    markup.writeStartElement(u"p");
    markup.writeAttribute(u"title", source);
    markup.writeCharacters(source);
    markup.writeEndElement();
    // Passing both strings to one arg() call fills the two places in a single pass, so a percent
    // sign and digit inside the first string would not be taken for a place to fill.
    QCOMPARE(qString(markup.take()), u"<p title=\"%1\">%2</p>"_s.arg(asValue, asText));
}

void MarkupTest::elementsNestAndEndInOrder()
{
    Markup markup;
    markup.writeStartElement(u"label");
    markup.writeAttribute(u"id", u"Option1_0");
    // An empty element gets no end tag and does not become the parent of what follows: the
    // attributes written next still go into its tag, while the span after them is its sibling
    // inside the label.
    markup.writeEmptyElement(u"input");
    markup.writeAttribute(u"type", u"radio");
    markup.writeBooleanAttribute(u"checked");
    markup.writeStartElement(u"span");
    markup.writeCharacters(u"EX");
    markup.writeEndElement();
    markup.writeStartElement(u"select");
    markup.writeStartElement(u"option");
    markup.writeCharacters(u"Изчезнал");
    // Left open: take() ends them.
    QCOMPARE(qString(markup.take()),
             u"<label id=\"Option1_0\"><input type=\"radio\" checked>"
             "<span>EX</span><select><option>Изчезнал</option></select>"
             "</label>"_s);
    // The first take() handed the text over and left the writer empty, so the same object can
    // begin a new piece without remains of the old one.
    QVERIFY(markup.take().empty());

    markup.writeEmptyElement(u"img");
    // An empty value still has to be written as alt="", not dropped.
    markup.writeAttribute(u"alt", u"");
    QCOMPARE(qString(markup.take()), u"<img alt=\"\">"_s);
}

QTEST_APPLESS_MAIN(MarkupTest)
#include "tst_markup.moc"
