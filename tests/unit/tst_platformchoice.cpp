// The windowing platform the program asks Qt for on the desktops and sessions users run it on,
// chosen before its window. No application object exists, as none does yet at that point.
#include "platformchoice.h"

#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QTest>

namespace {

using Variables = QList<QPair<QString, QString>>;

// Starts from an empty environment rather than the process's own, so a row's result depends on its
// variables alone and not on the session the tests run in.
QProcessEnvironment environmentOf(const Variables &variables)
{
    QProcessEnvironment environment;
    for (const auto &[name, value] : variables)
        environment.insert(name, value);
    return environment;
}

// The variables that choiceReachesQt() changes in the real environment and puts back. One changed
// there but missing here would keep its test value for the rows and tests that follow.
const QStringList sessionVariables {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("DISPLAY"),
                                    QStringLiteral("WAYLAND_DISPLAY"),
                                    QStringLiteral("XDG_SESSION_TYPE")};

} // namespace

// The choice is tested in two halves. The first passes made-up environments to
// preferredPlatforms() and compares its answer; the second sets the process's own variables, runs
// choosePlatform() and reads back what it left in QT_QPA_PLATFORM.
class TestPlatformChoice : public QObject
{
    Q_OBJECT

private slots:
    void sessionGivesPlatforms_data();
    void sessionGivesPlatforms();
    void choiceReachesQt_data();
    void choiceReachesQt();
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
    // Qt tries the names in a list parted by semicolons from left to right, so this answer means
    // X11 first and Wayland if that does not start.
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
    // The session type is enough without WAYLAND_DISPLAY, since Wayland clients then fall back to
    // the socket name wayland-0.
    QTest::newRow("Wayland session, default socket")
        << Variables {{"XDG_SESSION_TYPE", "wayland"}} << QByteArray("wayland");
    QTest::newRow("a Wayland display alone")
        << Variables {{"WAYLAND_DISPLAY", "weston-1"}} << QByteArray("wayland");
    // A variable that is set but empty counts as not set, here for DISPLAY and below for
    // QT_QPA_PLATFORM.
    QTest::newRow("an empty DISPLAY is no X server")
        << plasmaWayland + Variables {{"DISPLAY", ""}} << QByteArray("wayland");
    // An empty answer means that nothing is to be asked of Qt. It is expected when the user has
    // already chosen, whether or not that choice suits the session, and when no display is found.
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

    // qgetenv() returns a null array for a variable that is not set and an empty one for a
    // variable set to nothing. The restoring below relies on that difference to remove the first
    // kind and set the second again.
    QHash<QString, QByteArray> saved;
    for (const QString &name : sessionVariables)
        saved.insert(name, qgetenv(qPrintable(name)));
    // A failing QCOMPARE returns from the function at once, so the restoring sits in a guard that
    // runs on every return. The guard refers to the saved values, which must therefore be declared
    // before it.
    const auto restore = qScopeGuard([&saved] {
        for (auto it = saved.cbegin(); it != saved.cend(); ++it) {
            if (it.value().isNull())
                qunsetenv(qPrintable(it.key()));
            else
                qputenv(qPrintable(it.key()), it.value());
        }
    });

    // A Wayland session with an X server beside it, so that without a user's choice both platforms
    // are expected, X11 first.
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

QTEST_APPLESS_MAIN(TestPlatformChoice)
#include "tst_platformchoice.moc"
