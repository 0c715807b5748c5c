// The status tables and the pick handler, seen through a fake window.
#include "selection.h"
#include "selectionview.h"
#include "statustables.h"

#include <QRegularExpression>
#include <QStringList>
#include <QStringView>
#include <QTest>

#include <limits>

using namespace Status;

namespace {

// A string view need not end in a zero, so its length is passed on. The result is a copy and does
// not depend on the view afterwards.
QString qString(std::u16string_view text)
{
    return QStringView(text.data(), qsizetype(text.size())).toString();
}

// Answers the handler like the window does, from texts it holds, and records what is asked.
class FakeView : public SelectionView
{
public:
    // The texts are copied from the tables, so a test can rename them in its own view without
    // affecting the others.
    FakeView()
    {
        for (const StatusGroup &group : groups)
            captions << qString(group.caption);
        for (const StatusCategory &category : categories)
            entries << qString(category.entry);
    }

    std::u16string resultText() const override { return text.toStdU16String(); }
    // Every write is recorded beside the current text, so a test can see the steps in between and
    // not just the end result.
    void setResultText(std::u16string_view value) override
    {
        text = qString(value);
        writes << text;
    }
    std::u16string groupCaption(int label) const override
    {
        // Noted before the range check, so a bad label shows up in the record too.
        captionReads << label;
        // Labels count from 1 and the list from 0, so label 2 reads captions[1]. A label out of
        // range sets a flag and gives an empty text, and the test decides what to make of it.
        if (label < 1 || label > captions.size()) {
            outOfBounds = true;
            return {};
        }
        return captions[label - 1].toStdU16String();
    }
    std::u16string categoryEntry(int index) const override
    {
        entryReads << index;
        // Entries count from 0, unlike the group labels.
        if (index < 0 || index >= entries.size()) {
            outOfBounds = true;
            return {};
        }
        return entries[index].toStdU16String();
    }

    // Not empty at the start, so a handler that failed to clear the box would be noticed.
    QString text = QStringLiteral("reading text\r\n");
    QStringList captions;
    QStringList entries;
    QStringList writes;
    // The reading methods are const in the interface, so the records they keep must be mutable.
    mutable QList<int> captionReads;
    mutable QList<int> entryReads;
    mutable bool outOfBounds = false;
};

} // namespace

// Covers two things: what Option1_Click writes for an index, seen through a FakeView, and whether
// the tables it draws on agree with each other. The first tests build a new view for each case;
// the tests of the tables need none.
class TestStatus : public QObject
{
    Q_OBJECT

private slots:
    void pickShowsGroupAndEntry_data();
    void pickShowsGroupAndEntry();
    void outOfRangeIndexLeavesBoxEmpty();
    void textsAreReadFromTheWindowAtEveryPick();
    void picksNeverAccumulate();

    void categoryEntriesKeepTheirBlanks_data();
    void categoryEntriesKeepTheirBlanks();
    void groupCaptionsStartWithABlank();
    void optionCategoryAndCaptionNameTheSameCode();
    void groupsHoldTheirCodes();
    void dataDeficientIsReachedByNoOption();
};

void TestStatus::pickShowsGroupAndEntry_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("writes");

    const QString ex = QStringLiteral(" Изчезнал\r\n");
    const QString th = QStringLiteral(" Застрашен\r\n");
    const QString nt = QStringLiteral(" Незастрашен\r\n");
    // A pick makes three writes: it empties the box, writes the group line, then writes the group
    // line again with the entry line after it. For EN these are "", " Застрашен\r\n" and that same
    // line followed by "Застрашен (EN/Endangered) \r\n".
    auto steps = [](const QString &group, const QString &entry) {
        return QStringList {QString(), group, group + entry + QStringLiteral("\r\n")};
    };
    QTest::newRow("EX") << 0 << steps(ex, QStringLiteral("Изчезнал (EX/Extinct) "));
    QTest::newRow("EW") << 1
                        << steps(ex,
                                 QStringLiteral("Изчезнал в природата (EW/Extinct in the Wild) "));
    QTest::newRow("CR") << 2
                        << steps(th,
                                 QStringLiteral("Критично застрашен (CR/Critically Endangered) "));
    QTest::newRow("EN") << 3 << steps(th, QStringLiteral("Застрашен (EN/Endangered) "));
    QTest::newRow("VU") << 4 << steps(th, QStringLiteral("Уязвим (VU/Vulnerable) "));
    QTest::newRow("NT") << 5
                        << steps(nt, QStringLiteral("Потенциално застрашен (NT/Near Threatened) "));
    QTest::newRow("LC") << 6 << steps(nt, QStringLiteral("Незастрашен (LC/Least Concern) "));
    // No button delivers 7: without a group only the entry line is written.
    QTest::newRow("DD") << 7
                        << QStringList {
                               QString(),
                               QStringLiteral("Недостатъчно проучен (DD/Data Deficient)\r\n")};
}

void TestStatus::pickShowsGroupAndEntry()
{
    QFETCH(int, index);
    QFETCH(QStringList, writes);

    FakeView view;
    Option1_Click(view, std::int16_t(index));

    // The whole list is compared, so an extra, missing or reordered write fails even if the final
    // text is right.
    QCOMPARE(view.writes, writes);
    QCOMPARE(view.text, writes.last());
    QVERIFY(!view.outOfBounds);
}

void TestStatus::outOfRangeIndexLeavesBoxEmpty()
{
    // The counter is an int, wider than the index type, so it can pass 32767 and end the loop; a
    // 16-bit counter could not.
    for (int index = std::numeric_limits<std::int16_t>::min();
         index <= std::numeric_limits<std::int16_t>::max(); ++index) {
        if (index >= 0 && index <= 7)
            continue;
        FakeView view;
        Option1_Click(view, std::int16_t(index));
        // An index without an entry must still empty the box, with exactly one write, and must ask
        // the window for nothing.
        if (view.writes != QStringList {QString()} || !view.captionReads.isEmpty()
            || !view.entryReads.isEmpty())
            QFAIL(qPrintable(QStringLiteral("index %1: writes %2, caption reads %3, entry reads %4")
                                 .arg(index)
                                 .arg(view.writes.size())
                                 .arg(view.captionReads.size())
                                 .arg(view.entryReads.size())));
    }
}

void TestStatus::textsAreReadFromTheWindowAtEveryPick()
{
    FakeView view;
    // Index 3 belongs to group label 2, hence captions[1] together with entries[3].
    view.captions[1] = QStringLiteral("group two");
    view.entries[3] = QStringLiteral("entry three");
    Option1_Click(view, 3);
    QCOMPARE(view.text, QStringLiteral("group two\r\nentry three\r\n"));

    view.captions[1] = QStringLiteral("renamed group");
    view.entries[3] = QStringLiteral("renamed entry");
    Option1_Click(view, 3);
    QCOMPARE(view.text, QStringLiteral("renamed group\r\nrenamed entry\r\n"));
    // One read of each text per pick: a text remembered from the first pick would leave a single
    // read here, and the old names in the box.
    QCOMPARE(view.captionReads, (QList<int> {2, 2}));
    QCOMPARE(view.entryReads, (QList<int> {3, 3}));
}

void TestStatus::picksNeverAccumulate()
{
    FakeView view;
    // One view serves all the picks. They meet every option, pick 6 twice running and come back to
    // 3 at the end, so leftovers from an earlier pick would show.
    const int picks[] = {3, 0, 6, 6, 2, 5, 1, 4, 3};
    for (int index : picks) {
        Option1_Click(view, std::int16_t(index));
        const QString expected = view.captions[codes[index].groupLabel - 1] + QStringLiteral("\r\n")
            + view.entries[index] + QStringLiteral("\r\n");
        QCOMPARE(view.text, expected);
    }
}

// Only the entry that no button selects, DD, lacks the trailing blank.
void TestStatus::categoryEntriesKeepTheirBlanks_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("trailingBlank");

    QTest::newRow("EX") << 0 << "EX" << true;
    QTest::newRow("EW") << 1 << "EW" << true;
    QTest::newRow("CR") << 2 << "CR" << true;
    QTest::newRow("EN") << 3 << "EN" << true;
    QTest::newRow("VU") << 4 << "VU" << true;
    QTest::newRow("NT") << 5 << "NT" << true;
    QTest::newRow("LC") << 6 << "LC" << true;
    QTest::newRow("DD") << 7 << "DD" << false;
}

// An entry is the Bulgarian name, one blank, the code and the English name in parentheses, and
// one trailing blank in the entries that a button selects.
void TestStatus::categoryEntriesKeepTheirBlanks()
{
    QFETCH(int, index);
    QFETCH(QString, code);
    QFETCH(bool, trailingBlank);

    // The first capture is the two-letter code, the second the trailing blank if there is one.
    // "Уязвим (VU/Vulnerable) " gives "VU" and one blank. Words after the first English one may
    // start with a small letter, as in "Extinct in the Wild". Static, so the pattern is built once
    // for all rows.
    static const QRegularExpression form(QStringLiteral(
        "^\\p{Cyrillic}+(?: \\p{Cyrillic}+)* \\(([A-Z]{2})/[A-Z][a-z]+(?: [A-Za-z]+)*\\)( ?)$"));
    const QString entry = qString(categories[index].entry);
    const QRegularExpressionMatch match = form.match(entry);
    QVERIFY2(match.hasMatch(), qPrintable(QLatin1Char('"') + entry + QLatin1Char('"')));
    QCOMPARE(match.captured(1), code);
    // The second group always takes part in a match but may be empty, so its length tells whether
    // the blank is there.
    QCOMPARE(match.capturedLength(2) == 1, trailingBlank);
}

// Labels must run 1, 2, 3 in table order, because a label less one serves as the index of its
// caption. Each caption starts with exactly one blank.
void TestStatus::groupCaptionsStartWithABlank()
{
    QCOMPARE(groups.size(), 3u);
    for (std::size_t i = 0; i < groups.size(); ++i) {
        QCOMPARE(groups[i].label, int(i) + 1);
        const QString caption = qString(groups[i].caption);
        QVERIFY(caption.startsWith(u' '));
        QVERIFY(!caption.startsWith(u"  "));
    }
}

void TestStatus::optionCategoryAndCaptionNameTheSameCode()
{
    // One category more than there are codes: the last, DD, has no option button.
    QCOMPARE(categories.size(), codes.size() + 1);
    for (std::size_t i = 0; i < codes.size(); ++i) {
        // A code's position, its category and the option's index must be the same number. The
        // marker below, such as "(EX/", then ties the button's caption to the entry's text.
        QCOMPARE(codes[i].category, int(i));
        QCOMPARE(codes[i].caption.size(), std::size_t(2));
        const QString marker = u'(' + qString(codes[i].caption) + u'/';
        QVERIFY2(qString(categories[i].entry).contains(marker), qPrintable(marker));
    }
}

void TestStatus::groupsHoldTheirCodes()
{
    // The group label by option index: EX and EW are in 1, CR, EN and VU in 2, NT and LC in 3.
    const int expected[] = {1, 1, 2, 2, 2, 3, 3};
    for (std::size_t i = 0; i < codes.size(); ++i) {
        QCOMPARE(codes[i].groupLabel, expected[i]);
        QCOMPARE(groupLabelOf(int(i)), std::optional<int>(expected[i]));
    }
    // Index 7 has an entry but no group, and -1 has neither; both must give no label rather than a
    // wrong one.
    QCOMPARE(groupLabelOf(7), std::nullopt);
    QCOMPARE(groupLabelOf(-1), std::nullopt);
}

void TestStatus::dataDeficientIsReachedByNoOption()
{
    for (const StatusCode &code : codes)
        QVERIFY(!qString(categories[code.category].entry).contains(u"(DD/"));
}

QTEST_APPLESS_MAIN(TestStatus)
#include "tst_status.moc"
