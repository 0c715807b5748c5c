// The list box, which keeps its entries from the start and makes its view only once shown.
#include "listbox.h"

#include <QListWidget>
#include <QTest>

class TestListBox : public QObject
{
    Q_OBJECT

private slots:
    void listBoxShowsItsEntriesOnceShown();
};

void TestListBox::listBoxShowsItsEntriesOnceShown()
{
    ListBox box;
    box.addEntry(QStringLiteral("Изчезнал"));
    box.addEntry(QStringLiteral("Застрашен"));
    box.resize(81, 42);
    // Until it is shown the box holds its entries without a view, which is what keeps Qt's item
    // views out of the window's start.
    QVERIFY2(!box.findChild<QListWidget *>(), "the box made its view before it was shown");
    QCOMPARE(box.count(), 2);
    QCOMPARE(box.entry(1), QStringLiteral("Застрашен"));
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const auto *view = box.findChild<QListWidget *>();
    QVERIFY(view);
    QVERIFY(view->isVisible());
    QCOMPARE(view->geometry(), box.rect());
    // Entries added once it is shown go into the view too, and the view follows the box's size.
    box.addEntry(QStringLiteral("Незастрашен"));
    box.resize(120, 60);
    QCOMPARE(view->geometry(), box.rect());
    QStringList shown;
    for (int i = 0; i < view->count(); ++i)
        shown << view->item(i)->text();
    QCOMPARE(shown, QStringList({"Изчезнал", "Застрашен", "Незастрашен"}));
    QCOMPARE(box.count(), 3);
    QCOMPARE(box.entry(2), QStringLiteral("Незастрашен"));
}

QTEST_MAIN(TestListBox)
#include "tst_listbox.moc"
