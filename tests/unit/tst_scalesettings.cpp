// The scale settings the program sets aside before its window: a scale factor, a screen's
// factor or a font resolution out of Qt's range. No application object exists, as none does yet
// at that point.
#include "scalesettings.h"

#include <QScopeGuard>
#include <QTest>

// Tests the check at two levels. The table-driven test fills one setting of a plain struct and
// looks at what is left of it and at the lines returned, without touching the environment. The
// last test goes through the real environment variables, which it saves first and puts back at the
// end.
class TestScaleSettings : public QObject
{
    Q_OBJECT

private slots:
    void badScaleSettingsAreDropped_data();
    void badScaleSettingsAreDropped();
    void droppedScaleSettingsLeaveTheEnvironment();
};

// Each row sets one variable to a value. "kept" tells whether it is still set afterwards, "left"
// what it then holds, and "lines" the messages in their order. "left" is compared only when the
// setting is kept.
void TestScaleSettings::badScaleSettingsAreDropped_data()
{
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<QByteArray>("left");
    QTest::addColumn<QStringList>("lines");

    const QString factorLine =
        QStringLiteral("statuscodes: ignoring QT_SCALE_FACTOR=\"%1\": a scale factor is a number "
                       "from 0.25 to 8");
    // Besides plain nonsense, these are values just past each limit, 8.01 and 0.2, and ones that
    // parse as numbers but are not finite or far too large.
    for (const char *bad : {"-1", "0", "nan", "inf", "-inf", "1e308", "100", "8.01", "0.2", "abc"})
        QTest::addRow("QT_SCALE_FACTOR=%s", bad)
            << QByteArray("QT_SCALE_FACTOR") << QByteArray(bad) << false << QByteArray()
            << QStringList {factorLine.arg(QLatin1String(bad))};
    // The limits 0.25 and 8 themselves are allowed. An empty value is no error: it stays set,
    // still empty, and gives no line.
    for (const char *good : {"2", "0.25", "8", "1.5", ""})
        QTest::addRow("QT_SCALE_FACTOR=%s", good)
            << QByteArray("QT_SCALE_FACTOR") << QByteArray(good) << true << QByteArray(good)
            << QStringList();

    const QString screenLine =
        QStringLiteral("statuscodes: ignoring \"%1\" in QT_SCREEN_SCALE_FACTORS: a scale factor "
                       "is a number from 0.25 to 8");
    // The last argument lists the entries expected to be refused; each becomes one line, in the
    // same order. An empty list means that nothing is reported.
    const auto screens = [&](const char *name, const char *value, bool kept, const char *left,
                             const QStringList &ignored) {
        QStringList lines;
        for (const QString &entry : ignored)
            lines.append(screenLine.arg(entry));
        QTest::newRow(name) << QByteArray("QT_SCREEN_SCALE_FACTORS") << QByteArray(value) << kept
                            << QByteArray(left) << lines;
    };
    screens("one factor", "2", true, "2", {});
    screens("factors in turn", "1.5;2", true, "1.5;2", {});
    screens("factors by name", "HDMI-1=1.5;DP-2=2", true, "HDMI-1=1.5;DP-2=2", {});
    screens("an empty entry Qt passes over", "1.5;", true, "1.5;", {});
    // The message quotes the whole entry with the screen's name, not just the number.
    screens("a huge factor by name", "screen=100", false, "", {"screen=100"});
    // A bad entry is taken out together with its separator and the good ones keep their order:
    // "1;100;2" becomes "1;2".
    screens("a huge factor among others", "1;100;2", true, "1;2", {"100"});
    screens("a factor of 0 by name", "HDMI-1=1.5;DP-2=0", true, "HDMI-1=1.5", {"DP-2=0"});
    // When no entry survives, the variable is dropped as a whole instead of being left empty, yet
    // each bad entry still has its own line.
    screens("two bad factors", "inf;0", false, "", {"inf", "0"});
    screens("no number", "abc", false, "", {"abc"});

    const QString dpiLine =
        QStringLiteral("statuscodes: ignoring QT_FONT_DPI=\"%1\": a font resolution is a whole "
                       "number from 24 to 960 dots per inch");
    // 961 and 23 lie one past each limit, and 96.5 is within the range but not a whole number.
    for (const char *bad : {"10000", "961", "23", "0", "-96", "96.5", "abc"})
        QTest::addRow("QT_FONT_DPI=%s", bad)
            << QByteArray("QT_FONT_DPI") << QByteArray(bad) << false << QByteArray()
            << QStringList {dpiLine.arg(QLatin1String(bad))};
    // Qt reads the number in C's way: 0x60 is 96.
    for (const char *good : {"96", "24", "960", "0x60", ""})
        QTest::addRow("QT_FONT_DPI=%s", good) << QByteArray("QT_FONT_DPI") << QByteArray(good)
                                              << true << QByteArray(good) << QStringList();
}

void TestScaleSettings::badScaleSettingsAreDropped()
{
    QFETCH(QByteArray, variable);
    QFETCH(QByteArray, value);
    QFETCH(bool, kept);
    QFETCH(QByteArray, left);
    QFETCH(QStringList, lines);

    ScaleSettings settings;
    // A reference to the member that the row names, so everything below works the same for all
    // three variables. Any name but the two tested for means the screen factors.
    std::optional<QByteArray> &setting = variable == "QT_SCALE_FACTOR" ? settings.scaleFactor
        : variable == "QT_FONT_DPI"                                    ? settings.fontDpi
                                    : settings.screenScaleFactors;
    setting = value;
    QCOMPARE(dropBadScaleSettings(settings), lines);
    QCOMPARE(setting.has_value(), kept);
    // Reading an empty optional is undefined, so the value is compared only when one is expected.
    if (kept)
        QCOMPARE(*setting, left);
    // The other two stay unset.
    const int setCount = int(settings.scaleFactor.has_value())
        + int(settings.screenScaleFactors.has_value()) + int(settings.fontDpi.has_value());
    QCOMPARE(setCount, kept ? 1 : 0);
}

// What QApplication will read after the check: the process's own variables.
void TestScaleSettings::droppedScaleSettingsLeaveTheEnvironment()
{
    const QByteArrayList names {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_FONT_DPI"};
    QHash<QByteArray, QByteArray> saved;
    // qgetenv() gives a null array for an unset variable and an empty one for a variable set to
    // nothing; the restoring code relies on that difference.
    for (const QByteArray &name : names)
        saved.insert(name, qgetenv(name.constData()));
    // A failed QCOMPARE returns from the function at once, so the variables are put back by a
    // guard and not by code at the end.
    const auto restore = qScopeGuard([&saved] {
        for (auto it = saved.cbegin(); it != saved.cend(); ++it) {
            if (it.value().isNull())
                qunsetenv(it.key().constData());
            else
                qputenv(it.key().constData(), it.value());
        }
    });

    // The three cases in one call: a value to drop, a list to shorten from "1;100" to "1", and a
    // good value to leave alone.
    qputenv("QT_SCALE_FACTOR", "-1");
    qputenv("QT_SCREEN_SCALE_FACTORS", "1;100");
    qputenv("QT_FONT_DPI", "96");
    ignoreBadScaleSettings();
    QVERIFY2(!qEnvironmentVariableIsSet("QT_SCALE_FACTOR"), qgetenv("QT_SCALE_FACTOR").constData());
    QCOMPARE(qgetenv("QT_SCREEN_SCALE_FACTORS"), QByteArray("1"));
    QCOMPARE(qgetenv("QT_FONT_DPI"), QByteArray("96"));
}

QTEST_APPLESS_MAIN(TestScaleSettings)
#include "tst_scalesettings.moc"
