// The program's command line, read before its window: what it asks for (the window, the usage,
// the version) past Qt's own options, and the usage it prints. No application object exists, as
// none does yet at that point.
#include "commandline.h"

#include <QTest>

// Qt Test runs a slot once for each row that the slot of the same name ending in _data adds, so a
// new case for the parser or the usage text is a new row. The slot reads its columns with QFETCH
// by name and type, and both must match the addColumn calls.
class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void commandLineAsks_data();
    void commandLineAsks();
    void usageNamesEveryOptionWithinALine_data();
    void usageNamesEveryOptionWithinALine();
};

void TestCommandLine::commandLineAsks_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<CommandLineRequest>("request");

    const auto start = CommandLineRequest::StartWindow;
    const auto usage = CommandLineRequest::ShowUsage;
    const auto version = CommandLineRequest::ShowVersion;
    QTest::newRow("no arguments") << QStringList() << start;
    QTest::newRow("--help") << QStringList {"--help"} << usage;
    QTest::newRow("-h") << QStringList {"-h"} << usage;
    QTest::newRow("-?") << QStringList {"-?"} << usage;
    QTest::newRow("-help") << QStringList {"-help"} << usage;
    QTest::newRow("--version") << QStringList {"--version"} << version;
    QTest::newRow("-v") << QStringList {"-v"} << version;
    // The version comes first here and the help is still expected, so the order of the two does
    // not decide.
    QTest::newRow("both: the help") << QStringList {"--version", "--help"} << usage;
    QTest::newRow("Qt's options") << QStringList {"-platform", "xcb", "-style", "Fusion"} << start;
    QTest::newRow("-platformtheme holds no -h") << QStringList {"-platformtheme", "gtk3"} << start;
    // The word after -qwindowtitle is that option's value, even when it looks like a request: here
    // -h is a title and the window starts. The next two rows hold the same for -display and for
    // --style.
    QTest::newRow("a title of -h") << QStringList {"-qwindowtitle", "-h"} << start;
    QTest::newRow("a display named --version") << QStringList {"-display", "--version"} << start;
    QTest::newRow("Qt's option with two dashes") << QStringList {"--style", "-v"} << start;
    // Three shapes of option stand before the help: a value as its own word, a value after an
    // equals sign, and -reverse with no value. Taking the word after either of the last two as a
    // value would lose a request that follows it.
    QTest::newRow("help after Qt's options")
        << QStringList {"-platform", "xcb", "-style=Fusion", "-reverse", "--help"} << usage;
    QTest::newRow("an unknown option is ignored") << QStringList {"--frobnicate"} << start;
    QTest::newRow("an unknown option, then -v") << QStringList {"--frobnicate", "-v"} << version;
    QTest::newRow("a file name is ignored") << QStringList {"lesson.txt"} << start;
}

void TestCommandLine::commandLineAsks()
{
    QFETCH(QStringList, arguments);
    QFETCH(CommandLineRequest, request);

    // The program's name goes first, as in argv, so the row "no arguments" hands over a list of
    // one.
    QCOMPARE(commandLineRequest(QStringList {"statuscodes"} + arguments), request);
}

void TestCommandLine::usageNamesEveryOptionWithinALine_data()
{
    QTest::addColumn<UsageLanguage>("language");
    QTest::addColumn<QString>("firstWord");

    QTest::newRow("English") << UsageLanguage::English << QStringLiteral("Usage:");
    QTest::newRow("Bulgarian") << UsageLanguage::Bulgarian << QStringLiteral("Употреба:");
}

void TestCommandLine::usageNamesEveryOptionWithinALine()
{
    QFETCH(UsageLanguage, language);
    QFETCH(QString, firstWord);

    const QString usage = usageText(language);
    QVERIFY2(usage.startsWith(firstWord + u' '), qPrintable(usage));
    QVERIFY(usage.endsWith(u'\n'));
    // The blank after each name makes it match whole: "  -platform " is not found in a line that
    // starts with "  -platformtheme ", so a missing entry cannot hide behind a longer one.
    for (const char *option : {"  -platform ", "  -display ", "  -platformtheme ", "  -style ",
                               "  -qwindowtitle ", "  -h, --help ", "  -v, --version "})
        QVERIFY2(usage.contains(QLatin1String(option)), option);
    // A terminal of 80 columns shows each line whole.
    for (const QString &line : usage.split(u'\n'))
        QVERIFY2(line.size() < 80, qPrintable(line));
}

QTEST_APPLESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
