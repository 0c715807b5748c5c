// Starting the windowing platform: the one line that says why none started, and Qt's messages
// held while it starts and handed on once it is over, from every thread. No application object
// exists, as none does yet at that point.
#include "platformstart.h"

#include <QLoggingCategory>
#include <QMutex>
#include <QScopeGuard>
#include <QTest>
#include <QThread>

#include <memory>
#include <vector>

namespace {

// Qt 6.4's own words while it starts its platform and when none started.
const QString noPlatformStarted = QStringLiteral(
    "This application failed to start because no Qt platform plugin could be initialized. "
    "Reinstalling the application may fix this problem.\n\nAvailable platform plugins are: "
    "wayland-egl, minimal, offscreen, xcb, wayland.\n");
const QString xcbFound = QStringLiteral("qt.qpa.plugin|Could not load the Qt platform plugin "
                                        "\"xcb\" in \"\" even though it was found.");
const QString waylandFound = QStringLiteral("qt.qpa.plugin|Could not load the Qt platform plugin "
                                            "\"wayland\" in \"\" even though it was found.");
const QString noX = QStringLiteral("qt.qpa.xcb|could not connect to display :4242");
const QString noWayland =
    QStringLiteral("|Failed to create wl_display (No such file or directory)");

// "category|text", with nothing before the bar for a message of no category.
QList<StartMessage> startMessagesOf(const QStringList &messages)
{
    QList<StartMessage> parsed;
    for (const QString &message : messages) {
        const QString category = message.section(u'|', 0, 0);
        parsed.append(
            {category.isEmpty() ? QByteArray() : category.toLatin1(), message.section(u'|', 1)});
    }
    return parsed;
}

struct ReceivedMessage
{
    QtMsgType type;
    QByteArray category;
    QString text;
};
QList<ReceivedMessage> received;

void receivingHandler(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    received.append({type, QByteArray(context.category), text});
}

Q_LOGGING_CATEGORY(testCategory, "statuscodes.test")

// Qt's own threads may report while the windowing platform starts: every message is kept and
// passed on once the start is over, whichever thread it came from.
QMutex passedOnLock;
QStringList passedOn;
void collect(QtMsgType, const QMessageLogContext &, const QString &text)
{
    const QMutexLocker locker(&passedOnLock);
    passedOn << text;
}
} // namespace

class TestPlatformStart : public QObject
{
    Q_OBJECT

private slots:
    void platformFailureSaysWhy_data();
    void platformFailureSaysWhy();
    void heldMessagesReachTheHandlerAsGiven();
    void startUpMessagesOfEveryThreadArePassedOn();
};

void TestPlatformStart::platformFailureSaysWhy_data()
{
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("fatal");
    QTest::addColumn<QString>("line");

    const QString available =
        QStringLiteral("(available: wayland-egl, minimal, offscreen, xcb, wayland)");
    QTest::newRow("no X server") << QStringList {noX, xcbFound} << noPlatformStarted
                                 << "statuscodes: cannot open a display (could not connect to "
                                    "display :4242)";
    QTest::newRow("no Wayland compositor: the cause, not the loader")
        << QStringList {noWayland, waylandFound} << noPlatformStarted
        << "statuscodes: cannot open a display (Failed to create wl_display (No such file or "
           "directory))";
    QTest::newRow("neither: the first one's cause")
        << QStringList {noX, xcbFound, noWayland, waylandFound} << noPlatformStarted
        << "statuscodes: cannot open a display (could not connect to display :4242)";
    QTest::newRow("a misspelt platform")
        << QStringList {"qt.qpa.plugin|Could not find the Qt platform plugin \"xcbb\" in \"\""}
        << noPlatformStarted << "statuscodes: no windowing platform \"xcbb\" " + available;
    QTest::newRow("two platforms, neither there")
        << QStringList {"qt.qpa.plugin|Could not find the Qt platform plugin \"foo\" in \"\"",
                        "qt.qpa.plugin|Could not find the Qt platform plugin \"bar\" in \"\""}
        << noPlatformStarted
        << "statuscodes: no windowing platform \"foo\" or \"bar\" " + available;
    QTest::newRow("one not there, the next without a server")
        << QStringList {"qt.qpa.plugin|Could not find the Qt platform plugin \"foo\" in \"\"", noX,
                        xcbFound}
        << noPlatformStarted
        << "statuscodes: cannot open a display (could not connect to display :4242)";
    QTest::newRow("an empty name") << QStringList() << noPlatformStarted
                                   << "statuscodes: no windowing platform \"\" " + available;
    QTest::newRow("no platform installed")
        << QStringList {"qt.qpa.plugin|Could not find the Qt platform plugin \"xcb\" in \"\""}
        << noPlatformStarted.section(u'\n', 0, 0)
        << "statuscodes: no windowing platform \"xcb\" (none is installed)";
    QTest::newRow("a platform that failed without a word")
        << QStringList {"qt.qpa.plugin|Could not load the Qt platform plugin \"vnc\" in \"\" even "
                        "though it was found."}
        << noPlatformStarted
        << "statuscodes: cannot open a display (Could not load the Qt platform plugin \"vnc\" in "
           "\"\" even though it was found.)";
    QTest::newRow("a platform that ends the start itself")
        << QStringList {"default|QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to "
                        "'/tmp/runtime-root'"}
        << "Could not find DRM device!\n"
        << "statuscodes: cannot open a display (Could not find DRM device!)";
}

void TestPlatformStart::platformFailureSaysWhy()
{
    QFETCH(QStringList, messages);
    QFETCH(QString, fatal);
    QFETCH(QString, line);

    QCOMPARE(platformFailureLine(startMessagesOf(messages), fatal), line);
}

// Held while the platform starts, then handed on in their order, each of its own type and
// category: none stays none, which Qt's handler prints without a "category: " before it.
void TestPlatformStart::heldMessagesReachTheHandlerAsGiven()
{
    received.clear();
    const QtMessageHandler before = qInstallMessageHandler(receivingHandler);
    const auto restore = qScopeGuard([before] { qInstallMessageHandler(before); });

    guardPlatformStart();
    qWarning("plain");
    qt_message_output(QtCriticalMsg, QMessageLogContext(), QStringLiteral("of no category"));
    qCInfo(testCategory, "of a category");
    QVERIFY2(received.isEmpty(), "a message went on while the platform was starting");
    endPlatformStartGuard();

    QCOMPARE(received.size(), 3);
    QCOMPARE(received.at(0).type, QtWarningMsg);
    QCOMPARE(received.at(0).category, QByteArray("default"));
    QCOMPARE(received.at(0).text, QStringLiteral("plain"));
    QCOMPARE(received.at(1).type, QtCriticalMsg);
    QVERIFY2(received.at(1).category.isNull(), received.at(1).category.constData());
    QCOMPARE(received.at(1).text, QStringLiteral("of no category"));
    QCOMPARE(received.at(2).type, QtInfoMsg);
    QCOMPARE(received.at(2).category, QByteArray("statuscodes.test"));

    // Once the start is over, a message goes straight on.
    qWarning("after");
    QCOMPARE(received.size(), 4);
    QCOMPARE(received.at(3).text, QStringLiteral("after"));
}

void TestPlatformStart::startUpMessagesOfEveryThreadArePassedOn()
{
    constexpr int threadCount = 4;
    constexpr int messagesEach = 5000;
    passedOn.clear();
    const QtMessageHandler testLog = qInstallMessageHandler(collect);
    const auto restore = qScopeGuard([testLog] { qInstallMessageHandler(testLog); });

    guardPlatformStart();
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back(QThread::create([t] {
            for (int m = 0; m < messagesEach; ++m)
                qWarning("thread %d message %d", t, m);
        }));
        threads.back()->start();
    }
    for (int m = 0; m < messagesEach; ++m)
        qWarning("main thread message %d", m);
    for (const auto &thread : threads)
        thread->wait();
    endPlatformStartGuard();
    qWarning("after the start");

    const QMutexLocker locker(&passedOnLock);
    QCOMPARE(passedOn.size(), (threadCount + 1) * messagesEach + 1);
    QCOMPARE(passedOn.last(), QStringLiteral("after the start"));
    for (int t = 0; t < threadCount; ++t)
        QCOMPARE(passedOn.filter(QStringLiteral("thread %1 message ").arg(t)).size(), messagesEach);
}

QTEST_APPLESS_MAIN(TestPlatformStart)
#include "tst_platformstart.moc"
