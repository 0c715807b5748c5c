// The caption colour: the guidelines' contrast ratio, and the caption colour chosen by it.
#include "captioncolour.h"

#include <QTest>

class TestCaptionColour : public QObject
{
    Q_OBJECT

private slots:
    void contrastIsMeasuredAsTheGuidelinesDo_data();
    void contrastIsMeasuredAsTheGuidelinesDo();
};

void TestCaptionColour::contrastIsMeasuredAsTheGuidelinesDo_data()
{
    // The ratios as the guidelines' formula gives them in floating point, with pow().
    QTest::addColumn<QColor>("first");
    QTest::addColumn<QColor>("second");
    QTest::addColumn<double>("ratio");
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("a colour on itself") << QColor(10, 10, 10) << QColor(10, 10, 10) << 1.0;
    QTest::newRow("#767676 on white, just readable")
        << QColor(0x76, 0x76, 0x76) << QColor(Qt::white) << 4.542225;
    QTest::newRow("#777777 on white, just not")
        << QColor(0x77, 0x77, 0x77) << QColor(Qt::white) << 4.478089;
    QTest::newRow("red on white") << QColor(Qt::red) << QColor(Qt::white) << 3.998477;
    QTest::newRow("blue on white") << QColor(Qt::blue) << QColor(Qt::white) << 8.592471;
    QTest::newRow("black on green") << QColor(Qt::black) << QColor(Qt::green) << 15.304000;
    QTest::newRow("dark grey on the window's lilac")
        << QColor(0x35, 0x35, 0x35) << QColor(0xC0, 0xC0, 0xFF) << 7.140748;
    QTest::newRow("light text on the headings' orange")
        << QColor(0xFA, 0xFA, 0xFA) << QColor(0xFF, 0xC0, 0x80) << 1.535420;
}

void TestCaptionColour::contrastIsMeasuredAsTheGuidelinesDo()
{
    QFETCH(QColor, first);
    QFETCH(QColor, second);
    QFETCH(double, ratio);
    for (const double measured : {contrastRatio(first, second), contrastRatio(second, first)})
        QVERIFY2(qAbs(measured - ratio) < 1e-6,
                 qPrintable(QStringLiteral("%1 to 1, expected %2").arg(measured).arg(ratio)));
    QCOMPARE(readableCaptionColour(first, second), ratio >= 4.5 ? first : QColor(Qt::black));
}

QTEST_APPLESS_MAIN(TestCaptionColour)
#include "tst_captioncolour.moc"
