// The program's start before its window: the windowing platform it asks Qt for on the desktops
// and sessions users run it on, its command line and the scale settings it sets aside. No
// application object exists, as none does yet at that point.
#include "commandline.h"
#include "platformchoice.h"
#include "scalesettings.h"

#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QTest>

namespace {

using Variables = QList<QPair<QString, QString>>;

QProcessEnvironment environmentOf(const Variables &variables)
{
    QProcessEnvironment environment;
    for (const auto &[name, value] : variables)
        environment.insert(name, value);
    return environment;
}

const QStringList sessionVariables {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("DISPLAY"),
                                    QStringLiteral("WAYLAND_DISPLAY"),
                                    QStringLiteral("XDG_SESSION_TYPE")};

} // namespace

class TestPlatformChoice : public QObject
{
    Q_OBJECT

private slots:
    void sessionGivesPlatforms_data();
    void sessionGivesPlatforms();
    void choiceReachesQt_data();
    void choiceReachesQt();
    void commandLineAsks_data();
    void commandLineAsks();
    void usageNamesEveryOptionWithinALine_data();
    void usageNamesEveryOptionWithinALine();
    void badScaleSettingsAreDropped_data();
    void badScaleSettingsAreDropped();
    void droppedScaleSettingsLeaveTheEnvironment();
};

void TestPlatformChoice::sessionGivesPlatforms_data()
{
    QTest::addColumn<Variables>("variables");
    QTest::addColumn<QByteArray>("platforms");

    const Variables plasmaWayland {{"XDG_SESSION_TYPE", "wayland"},
                                   {"XDG_CURRENT_DESKTOP", "KDE"},
                                   {"WAYLAND_DISPLAY", "wayland-0"}};
    const Variables xwayland = plasmaWayland + Variables {{"DISPLAY", ":1"}};

    QTest::newRow("X11 session") << Variables {{"XDG_SESSION_TYPE", "x11"}, {"DISPLAY", ":0"}}
                                 << QByteArray("xcb");
    QTest::newRow("Plasma on Wayland with Xwayland") << xwayland << QByteArray("xcb;wayland");
    QTest::newRow("GNOME on Wayland with Xwayland") << Variables {{"XDG_SESSION_TYPE", "wayland"},
                                                                  {"XDG_CURRENT_DESKTOP", "GNOME"},
                                                                  {"WAYLAND_DISPLAY", "wayland-0"},
                                                                  {"DISPLAY", ":0"}}
                                                    << QByteArray("xcb;wayland");
    QTest::newRow("Wayland display and X display, no session type")
        << Variables {{"WAYLAND_DISPLAY", "wayland-1"}, {"DISPLAY", ":2"}}
        << QByteArray("xcb;wayland");
    QTest::newRow("Wayland session without an X server") << plasmaWayland << QByteArray("wayland");
    QTest::newRow("Wayland session, default socket")
        << Variables {{"XDG_SESSION_TYPE", "wayland"}} << QByteArray("wayland");
    QTest::newRow("a Wayland display alone")
        << Variables {{"WAYLAND_DISPLAY", "weston-1"}} << QByteArray("wayland");
    QTest::newRow("an empty DISPLAY is no X server")
        << plasmaWayland + Variables {{"DISPLAY", ""}} << QByteArray("wayland");
    QTest::newRow("user chose Wayland on Xwayland")
        << xwayland + Variables {{"QT_QPA_PLATFORM", "wayland"}} << QByteArray();
    QTest::newRow("user chose xcb without Xwayland")
        << plasmaWayland + Variables {{"QT_QPA_PLATFORM", "xcb"}} << QByteArray();
    QTest::newRow("an empty QT_QPA_PLATFORM is no choice")
        << xwayland + Variables {{"QT_QPA_PLATFORM", ""}} << QByteArray("xcb;wayland");
    QTest::newRow("no display at all: Qt's default and its message")
        << Variables {{"HOME", "/root"}} << QByteArray();
}

void TestPlatformChoice::sessionGivesPlatforms()
{
    QFETCH(Variables, variables);
    QFETCH(QByteArray, platforms);

    QCOMPARE(preferredPlatforms(environmentOf(variables)), platforms);
}

void TestPlatformChoice::choiceReachesQt_data()
{
    QTest::addColumn<QByteArray>("chosen");
    QTest::addColumn<QByteArray>("seen");

    QTest::newRow("no choice: X11 first") << QByteArray() << QByteArray("xcb;wayland");
    QTest::newRow("the user's choice stands") << QByteArray("wayland") << QByteArray("wayland");
}

// What QApplication will read: the process's own QT_QPA_PLATFORM after the choice.
void TestPlatformChoice::choiceReachesQt()
{
    QFETCH(QByteArray, chosen);
    QFETCH(QByteArray, seen);

    QHash<QString, QByteArray> saved;
    for (const QString &name : sessionVariables)
        saved.insert(name, qgetenv(qPrintable(name)));
    const auto restore = qScopeGuard([&saved] {
        for (auto it = saved.cbegin(); it != saved.cend(); ++it) {
            if (it.value().isNull())
                qunsetenv(qPrintable(it.key()));
            else
                qputenv(qPrintable(it.key()), it.value());
        }
    });

    qputenv("XDG_SESSION_TYPE", "wayland");
    qputenv("WAYLAND_DISPLAY", "wayland-0");
    qputenv("DISPLAY", ":1");
    if (chosen.isEmpty())
        qunsetenv("QT_QPA_PLATFORM");
    else
        qputenv("QT_QPA_PLATFORM", chosen);

    choosePlatform();
    QCOMPARE(qgetenv("QT_QPA_PLATFORM"), seen);
}

void TestPlatformChoice::commandLineAsks_data()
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
    QTest::newRow("both: the help") << QStringList {"--version", "--help"} << usage;
    QTest::newRow("Qt's options") << QStringList {"-platform", "xcb", "-style", "Fusion"} << start;
    QTest::newRow("-platformtheme holds no -h") << QStringList {"-platformtheme", "gtk3"} << start;
    QTest::newRow("a title of -h") << QStringList {"-qwindowtitle", "-h"} << start;
    QTest::newRow("a display named --version") << QStringList {"-display", "--version"} << start;
    QTest::newRow("Qt's option with two dashes") << QStringList {"--style", "-v"} << start;
    QTest::newRow("help after Qt's options")
        << QStringList {"-platform", "xcb", "-style=Fusion", "-reverse", "--help"} << usage;
    QTest::newRow("an unknown option is ignored") << QStringList {"--frobnicate"} << start;
    QTest::newRow("an unknown option, then -v") << QStringList {"--frobnicate", "-v"} << version;
    QTest::newRow("a file name is ignored") << QStringList {"lesson.txt"} << start;
}

void TestPlatformChoice::commandLineAsks()
{
    QFETCH(QStringList, arguments);
    QFETCH(CommandLineRequest, request);

    QCOMPARE(commandLineRequest(QStringList {"statuscodes"} + arguments), request);
}

void TestPlatformChoice::usageNamesEveryOptionWithinALine_data()
{
    QTest::addColumn<UsageLanguage>("language");
    QTest::addColumn<QString>("firstWord");

    QTest::newRow("English") << UsageLanguage::English << QStringLiteral("Usage:");
    QTest::newRow("Bulgarian") << UsageLanguage::Bulgarian << QStringLiteral("Употреба:");
}

void TestPlatformChoice::usageNamesEveryOptionWithinALine()
{
    QFETCH(UsageLanguage, language);
    QFETCH(QString, firstWord);

    const QString usage = usageText(language);
    QVERIFY2(usage.startsWith(firstWord + u' '), qPrintable(usage));
    QVERIFY(usage.endsWith(u'\n'));
    for (const char *option : {"  -platform ", "  -display ", "  -platformtheme ", "  -style ",
                               "  -qwindowtitle ", "  -h, --help ", "  -v, --version "})
        QVERIFY2(usage.contains(QLatin1String(option)), option);
    // A terminal of 80 columns shows each line whole.
    for (const QString &line : usage.split(u'\n'))
        QVERIFY2(line.size() < 80, qPrintable(line));
}

void TestPlatformChoice::badScaleSettingsAreDropped_data()
{
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<QByteArray>("left");
    QTest::addColumn<QStringList>("lines");

    const QString factorLine =
        QStringLiteral("statuscodes: ignoring QT_SCALE_FACTOR=\"%1\": a scale factor is a number "
                       "from 0.25 to 8");
    for (const char *bad : {"-1", "0", "nan", "inf", "-inf", "1e308", "100", "8.01", "0.2", "abc"})
        QTest::addRow("QT_SCALE_FACTOR=%s", bad)
            << QByteArray("QT_SCALE_FACTOR") << QByteArray(bad) << false << QByteArray()
            << QStringList {factorLine.arg(QLatin1String(bad))};
    for (const char *good : {"2", "0.25", "8", "1.5", ""})
        QTest::addRow("QT_SCALE_FACTOR=%s", good)
            << QByteArray("QT_SCALE_FACTOR") << QByteArray(good) << true << QByteArray(good)
            << QStringList();

    const QString screenLine =
        QStringLiteral("statuscodes: ignoring \"%1\" in QT_SCREEN_SCALE_FACTORS: a scale factor "
                       "is a number from 0.25 to 8");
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
    screens("a huge factor by name", "screen=100", false, "", {"screen=100"});
    screens("a huge factor among others", "1;100;2", true, "1;2", {"100"});
    screens("a factor of 0 by name", "HDMI-1=1.5;DP-2=0", true, "HDMI-1=1.5", {"DP-2=0"});
    screens("two bad factors", "inf;0", false, "", {"inf", "0"});
    screens("no number", "abc", false, "", {"abc"});

    const QString dpiLine =
        QStringLiteral("statuscodes: ignoring QT_FONT_DPI=\"%1\": a font resolution is a whole "
                       "number from 24 to 960 dots per inch");
    for (const char *bad : {"10000", "961", "23", "0", "-96", "96.5", "abc"})
        QTest::addRow("QT_FONT_DPI=%s", bad)
            << QByteArray("QT_FONT_DPI") << QByteArray(bad) << false << QByteArray()
            << QStringList {dpiLine.arg(QLatin1String(bad))};
    // Qt reads the number in C's way: 0x60 is 96.
    for (const char *good : {"96", "24", "960", "0x60", ""})
        QTest::addRow("QT_FONT_DPI=%s", good) << QByteArray("QT_FONT_DPI") << QByteArray(good)
                                              << true << QByteArray(good) << QStringList();
}

void TestPlatformChoice::badScaleSettingsAreDropped()
{
    QFETCH(QByteArray, variable);
    QFETCH(QByteArray, value);
    QFETCH(bool, kept);
    QFETCH(QByteArray, left);
    QFETCH(QStringList, lines);

    ScaleSettings settings;
    std::optional<QByteArray> &setting = variable == "QT_SCALE_FACTOR" ? settings.scaleFactor
        : variable == "QT_FONT_DPI"                                    ? settings.fontDpi
                                    : settings.screenScaleFactors;
    setting = value;
    QCOMPARE(dropBadScaleSettings(settings), lines);
    QCOMPARE(setting.has_value(), kept);
    if (kept)
        QCOMPARE(*setting, left);
    // The other two stay unset.
    const int setCount = int(settings.scaleFactor.has_value())
        + int(settings.screenScaleFactors.has_value()) + int(settings.fontDpi.has_value());
    QCOMPARE(setCount, kept ? 1 : 0);
}

// What QApplication will read after the check: the process's own variables.
void TestPlatformChoice::droppedScaleSettingsLeaveTheEnvironment()
{
    const QByteArrayList names {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_FONT_DPI"};
    QHash<QByteArray, QByteArray> saved;
    for (const QByteArray &name : names)
        saved.insert(name, qgetenv(name.constData()));
    const auto restore = qScopeGuard([&saved] {
        for (auto it = saved.cbegin(); it != saved.cend(); ++it) {
            if (it.value().isNull())
                qunsetenv(it.key().constData());
            else
                qputenv(it.key().constData(), it.value());
        }
    });

    qputenv("QT_SCALE_FACTOR", "-1");
    qputenv("QT_SCREEN_SCALE_FACTORS", "1;100");
    qputenv("QT_FONT_DPI", "96");
    ignoreBadScaleSettings();
    QVERIFY2(!qEnvironmentVariableIsSet("QT_SCALE_FACTOR"), qgetenv("QT_SCALE_FACTOR").constData());
    QCOMPARE(qgetenv("QT_SCREEN_SCALE_FACTORS"), QByteArray("1"));
    QCOMPARE(qgetenv("QT_FONT_DPI"), QByteArray("96"));
}

QTEST_APPLESS_MAIN(TestPlatformChoice)
#include "tst_platformchoice.moc"
