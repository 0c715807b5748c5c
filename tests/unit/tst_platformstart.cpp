// Starting the windowing platform: the one line that says why none started, and Qt's messages
// held while it starts and handed on once it is over, from every thread. No application object
// exists, as none does yet at that point.
#include "displayreach.h"
#include "platformstart.h"

#include <QLoggingCategory>
#include <QMutex>
#include <QScopeGuard>
#include <QTest>
#include <QThread>

#include <QFile>
#include <QTemporaryDir>

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Qt's own words while it starts its platform and when none started.
const QString noPlatformStarted = QStringLiteral(
    "This application failed to start because no Qt platform plugin could be initialized. "
    "Reinstalling the application may fix this problem.\n\nAvailable platform plugins are: "
    "wayland-egl, minimal, offscreen, xcb, wayland.\n");
// In the rows below this message is not quoted as a reason: it says that the plugin failed to
// load, not why. Where it comes alone, the fatal text is expected in its place.
const QString xcbFound = QStringLiteral("qt.qpa.plugin|Could not load the Qt platform plugin "
                                        "\"xcb\" in \"\" even though it was found.");
const QString noX = QStringLiteral("qt.qpa.xcb|could not connect to display :0");
// A notice that is unrelated to why a platform failed. Rows include it to check that it does not
// end up in the line as Qt's reason.
const QString noRuntime = QStringLiteral(
    "default|QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-root'");
const QStringList installed {"wayland-egl", "minimal", "offscreen", "xcb", "wayland"};

// The circumstances of a start: the platforms asked for (null where none was given), the X
// display and whether it answers, the Wayland socket and whether it answers.
StartCircumstances circumstances(const QString &platforms, const QByteArray &xDisplay = {},
                                 bool xAnswers = false,
                                 const QByteArray &waylandSocket = "/run/user/1000/wayland-0",
                                 bool waylandAnswers = false)
{
    StartCircumstances found;
    // Null and empty differ here: a null string means that no platform was given, while ";;"
    // counts as given although the list made from it is empty.
    found.platformGiven = !platforms.isNull();
    found.platformsAsked = platforms.split(u';', Qt::SkipEmptyParts);
    found.platformsInstalled = installed;
    found.xDisplay = xDisplay;
    found.xDisplayAnswers = xAnswers;
    // The display's name is the last part of the socket's path: "/run/user/1000/wayland-99" has
    // its last slash at 14, and mid(15) gives "wayland-99". An empty path stands for a missing
    // runtime folder, where the name is still wayland-0.
    found.waylandDisplay = waylandSocket.isEmpty()
        ? "wayland-0"
        : waylandSocket.mid(waylandSocket.lastIndexOf('/') + 1);
    found.waylandSocket = waylandSocket;
    found.waylandDisplayAnswers = waylandAnswers;
    return found;
}

// "category|text", with nothing before the bar for a message of no category.
QList<StartMessage> startMessagesOf(const QStringList &messages)
{
    QList<StartMessage> parsed;
    for (const QString &message : messages) {
        // The first bar alone parts the two, so a text may hold further bars: section(1) runs to
        // the end of the string.
        const QString category = message.section(u'|', 0, 0);
        parsed.append(
            {category.isEmpty() ? QByteArray() : category.toLatin1(), message.section(u'|', 1)});
    }
    return parsed;
}

// What a handler was given, in copies of its own: the context and its category pointer are not
// relied on once the handler has returned.
struct ReceivedMessage
{
    QtMsgType type;
    QByteArray category;
    QString text;
};
// Filled without a lock, since the test that installs receivingHandler() logs from its own thread
// alone.
QList<ReceivedMessage> received;

void receivingHandler(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // A null category pointer makes a null QByteArray, which lets the test tell "no category" from
    // an empty name.
    received.append({type, QByteArray(context.category), text});
}

Q_LOGGING_CATEGORY(testCategory, "statuscodes.test")

// Qt's own threads may report while the windowing platform starts: every message is kept and
// passed on once the start is over, whichever thread it came from.
QMutex passedOnLock;
// Shared by the logging threads through collect(), so it is touched under passedOnLock. The test
// clears it without the lock, before its handler is installed and its threads exist.
QStringList passedOn;
void collect(QtMsgType, const QMessageLogContext &, const QString &text)
{
    const QMutexLocker locker(&passedOnLock);
    passedOn << text;
}

// Where a test's socket listens: at a path, in Linux's abstract namespace, on a TCP port of the
// loopback address.
enum class Listening { AtPath, Abstract, OnTcpPort };

// A listening socket, closed with the object; port() gives the TCP port it was given.
class Listener
{
public:
    // Binds and listens, and records a failure in isListening() instead of reporting it; a test
    // must check that before it relies on the socket. Nothing accepts connections, and nothing
    // needs to: the kernel completes a connection as long as the socket's queue has room.
    Listener(Listening where, const QByteArray &path)
    {
        if (where == Listening::OnTcpPort) {
            m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in address {};
            // The port stays zero, which asks the kernel for a free one, so tests running side by
            // side do not collide. getsockname() then reads back which port it gave, in network
            // byte order.
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            socklen_t length = sizeof address;
            m_listening = ::bind(m_socket, reinterpret_cast<sockaddr *>(&address), length) == 0
                && ::getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &length) == 0;
            m_port = ntohs(address.sin_port);
        } else {
            m_socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un address {};
            address.sun_family = AF_UNIX;
            // An abstract name begins with a zero byte in sun_path. The address is zeroed already,
            // so moving the name one place on is enough to leave that byte in front of it.
            const std::size_t offset = where == Listening::Abstract ? 1 : 0;
            std::memcpy(address.sun_path + offset, path.constData(), std::size_t(path.size()));
            // The length must end with the name, because in the abstract namespace trailing zero
            // bytes would be part of it and give a different address. For "/tmp/.X11-unix/X50123",
            // of 21 bytes, it is the offset of sun_path plus 1 plus 21.
            const auto length =
                socklen_t(offsetof(sockaddr_un, sun_path) + offset + std::size_t(path.size()));
            m_listening = ::bind(m_socket, reinterpret_cast<sockaddr *>(&address), length) == 0;
        }
        m_listening = m_listening && ::listen(m_socket, 1) == 0;
    }
    // Closing frees an abstract name or a port, but leaves the file of a socket bound to a path. A
    // connection to that file is then refused.
    ~Listener() { ::close(m_socket); }
    // A copy would close the same descriptor a second time.
    Q_DISABLE_COPY_MOVE(Listener)

    bool isListening() const { return m_listening; }
    // Stays 0 for the two kinds of local socket.
    int port() const { return m_port; }

private:
    int m_socket = -1;
    bool m_listening = false;
    int m_port = 0;
};

} // namespace

// Qt Test keeps a row's values as meta-types, so the types used as columns are declared here. The
// macro has to stand outside any namespace, hence after the unnamed one has ended.
Q_DECLARE_METATYPE(StartCircumstances)
Q_DECLARE_METATYPE(UsageLanguage)
Q_DECLARE_METATYPE(Listening)

class TestPlatformStart : public QObject
{
    Q_OBJECT

private slots:
    void platformFailureSaysWhy_data();
    void platformFailureSaysWhy();
    void displayAnswersOnlyWhereSomethingListens_data();
    void displayAnswersOnlyWhereSomethingListens();
    void heldMessagesReachTheHandlerAsGiven();
    void startUpMessagesOfEveryThreadArePassedOn();
};

// A row gives the circumstances, the messages held, the fatal text and the language, then the
// whole line expected. No socket is opened for it: whether a display answers is a plain value in
// the circumstances.
void TestPlatformStart::platformFailureSaysWhy_data()
{
    QTest::addColumn<StartCircumstances>("circumstances");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("fatal");
    QTest::addColumn<UsageLanguage>("language");
    QTest::addColumn<QString>("line");
    const auto english = UsageLanguage::English;
    const auto bulgarian = UsageLanguage::Bulgarian;
    // The names follow the order of the installed list, so a change there has to be made here and
    // in the Bulgarian row that spells them out.
    const QString available =
        QStringLiteral("(available: wayland-egl, minimal, offscreen, xcb, wayland)");

    QTest::newRow("nothing named, and Qt names no platform of its own")
        << circumstances(QString()) << QStringList() << noPlatformStarted << english
        << "statuscodes: cannot open a display (no display is named)";
    QTest::newRow("X11 with no display named")
        << circumstances("xcb") << QStringList {xcbFound} << noPlatformStarted << english
        << "statuscodes: cannot open a display (no display is named)";
    // When nothing answers at the display, that is the reason given, and Qt's own messages are
    // left out of the line.
    QTest::newRow("an X display where nothing answers")
        << circumstances("xcb", ":4242") << QStringList {xcbFound} << noPlatformStarted << english
        << "statuscodes: cannot open the X display :4242 (nothing answers there)";
    // The display answers, so the cause must lie elsewhere and Qt's words are quoted: the text of
    // the first message, without its category, and not the plugin notice after it.
    QTest::newRow("an X display that answers: Qt's reason as Qt gives it")
        << circumstances("xcb", ":0", true) << QStringList {noX, xcbFound} << noPlatformStarted
        << english
        << "statuscodes: cannot open the X display :0 (Qt: could not connect to display :0)";
    // With the plugin notice alone there is no message to quote, so the fatal text takes its
    // place, cut at its first line break: the list of available plugins after it is left out.
    QTest::newRow("an X display that answers, Qt's platform saying nothing: its fatal word")
        << circumstances("xcb", ":0", true) << QStringList {xcbFound} << noPlatformStarted
        << english
        << "statuscodes: cannot open the X display :0 (Qt: This application failed to start "
           "because no Qt platform plugin could be initialized. Reinstalling the application "
           "may fix this problem.)";
    // Both platforms are installed and neither display answers; the line speaks of the one asked
    // for first.
    QTest::newRow("neither the X nor the Wayland display answers: the first one's")
        << circumstances("xcb;wayland", ":4242") << QStringList() << noPlatformStarted << english
        << "statuscodes: cannot open the X display :4242 (nothing answers there)";
    QTest::newRow("a Wayland display where nothing answers")
        << circumstances("wayland", {}, false, "/run/user/1000/wayland-99")
        << QStringList {noRuntime} << noPlatformStarted << english
        << "statuscodes: cannot open the Wayland display wayland-99 (nothing answers there)";
    // The empty socket path leaves no place to try, so the line names the missing variable instead
    // of saying that nothing answers.
    QTest::newRow("a Wayland display with no runtime folder")
        << circumstances("wayland", {}, false, {}) << QStringList() << noPlatformStarted << english
        << "statuscodes: cannot open the Wayland display wayland-0 (XDG_RUNTIME_DIR is not set)";
    QTest::newRow("a Wayland display that answers: Qt's reason as Qt gives it")
        << circumstances("wayland", {}, false, "/run/user/1000/wayland-0", true)
        << QStringList {"qt.qpa.wayland|The compositor sent a wl_surface without xdg-shell",
                        noRuntime}
        << noPlatformStarted << english
        << "statuscodes: cannot open the Wayland display wayland-0 (Qt: The compositor sent a "
           "wl_surface without xdg-shell)";
    QTest::newRow("a misspelt platform")
        << circumstances("xcbb") << QStringList() << noPlatformStarted << english
        << "statuscodes: no windowing platform \"xcbb\" " + available;
    QTest::newRow("two platforms, neither there")
        << circumstances("foo;bar") << QStringList() << noPlatformStarted << english
        << "statuscodes: no windowing platform \"foo\" or \"bar\" " + available;
    // A name that is not installed is passed over when a later one is: the line explains why xcb
    // did not start and does not mention foo.
    QTest::newRow("one not there, the next without a server")
        << circumstances("foo;xcb", ":4242") << QStringList() << noPlatformStarted << english
        << "statuscodes: cannot open the X display :4242 (nothing answers there)";
    // Names were given but all were empty, so the line shows an empty pair of quotes rather than
    // saying that no display is named.
    QTest::newRow("only empty names")
        << circumstances(QStringLiteral(";;")) << QStringList() << noPlatformStarted << english
        << "statuscodes: no windowing platform \"\" " + available;
    // Changed after it is built, because circumstances() fills in the same installed platforms for
    // each row. With none left, the bracket says so instead of listing names.
    StartCircumstances noneInstalled = circumstances("xcb", ":0");
    noneInstalled.platformsInstalled.clear();
    QTest::newRow("no platform installed")
        << noneInstalled << QStringList() << noPlatformStarted.section(u'\n', 0, 0) << english
        << "statuscodes: no windowing platform \"xcb\" (none is installed)";
    // Adding eglfs to the installed names keeps this from being a case of an unknown platform. It
    // has no X or Wayland display to name, so the line names the platform and quotes the fatal
    // text without its line break, passing over the unrelated notice.
    StartCircumstances eglfs = circumstances("eglfs");
    eglfs.platformsInstalled.append(QStringLiteral("eglfs"));
    QTest::newRow("a platform that ends the start itself")
        << eglfs << QStringList {noRuntime} << "Could not find DRM device!\n"
        << english
        << "statuscodes: cannot start the windowing platform \"eglfs\" (Qt: Could not find DRM "
           "device!)";

    // The Bulgarian rows repeat the main cases. The program's own words change, while Qt's reasons
    // and the names of platforms, displays and variables stay as they were given.
    QTest::newRow("Bulgarian: nothing named")
        << circumstances(QString()) << QStringList() << noPlatformStarted << bulgarian
        << "statuscodes: не може да се отвори дисплей (не е посочен дисплей)";
    QTest::newRow("Bulgarian: an X display where nothing answers")
        << circumstances("xcb", ":4242") << QStringList() << noPlatformStarted << bulgarian
        << "statuscodes: X дисплеят :4242 не може да се отвори (там нищо не отговаря)";
    QTest::newRow("Bulgarian: Qt's reason as Qt gives it")
        << circumstances("xcb", ":0", true) << QStringList {noX} << noPlatformStarted << bulgarian
        << "statuscodes: X дисплеят :0 не може да се отвори (Qt: could not connect to display :0)";
    QTest::newRow("Bulgarian: a Wayland display with no runtime folder")
        << circumstances("wayland", {}, false, {}) << QStringList() << noPlatformStarted
        << bulgarian
        << "statuscodes: Wayland дисплеят wayland-0 не може да се отвори (XDG_RUNTIME_DIR не е "
           "зададена)";
    QTest::newRow("Bulgarian: two platforms, neither there")
        << circumstances("foo;bar") << QStringList() << noPlatformStarted << bulgarian
        << "statuscodes: няма графична платформа \"foo\" или \"bar\" (налични: wayland-egl, "
           "minimal, offscreen, xcb, wayland)";
    QTest::newRow("Bulgarian: no platform installed")
        << noneInstalled << QStringList() << noPlatformStarted << bulgarian
        << "statuscodes: няма графична платформа \"xcb\" (няма инсталирана)";
    QTest::newRow("Bulgarian: a platform that ends the start itself")
        << eglfs << QStringList() << "Could not find DRM device!\n"
        << bulgarian
        << "statuscodes: графичната платформа \"eglfs\" не може да се стартира (Qt: Could not "
           "find DRM device!)";
}

void TestPlatformStart::platformFailureSaysWhy()
{
    QFETCH(StartCircumstances, circumstances);
    QFETCH(QStringList, messages);
    QFETCH(QString, fatal);
    QFETCH(UsageLanguage, language);
    QFETCH(QString, line);
    QCOMPARE(platformFailureLine(circumstances, startMessagesOf(messages), fatal, language), line);
}

// The program's own check after a failed start: a connection to the display's socket, which
// answers while something listens there and not once it has gone.
void TestPlatformStart::displayAnswersOnlyWhereSomethingListens_data()
{
    // isX picks the check to call, where says what kind of socket to open, and stillListening is
    // both an instruction, to keep the socket or close it first, and the answer expected.
    QTest::addColumn<bool>("isX");
    QTest::addColumn<Listening>("where");
    QTest::addColumn<bool>("stillListening");
    QTest::addRow("an X display at a socket path") << true << Listening::AtPath << true;
    QTest::addRow("an X display at a socket path, gone") << true << Listening::AtPath << false;
    QTest::addRow("a local X display number") << true << Listening::Abstract << true;
    QTest::addRow("a local X display number, gone") << true << Listening::Abstract << false;
    QTest::addRow("an X display on a host's TCP port") << true << Listening::OnTcpPort << true;
    QTest::addRow("an X display on a host's TCP port, gone")
        << true << Listening::OnTcpPort << false;
    QTest::addRow("a Wayland socket") << false << Listening::AtPath << true;
    QTest::addRow("a Wayland socket, gone") << false << Listening::AtPath << false;
}

void TestPlatformStart::displayAnswersOnlyWhereSomethingListens()
{
    QFETCH(bool, isX);
    QFETCH(Listening, where);
    QFETCH(bool, stillListening);
    // Declared before the listener, so the folder is removed after the socket in it has been
    // closed.
    const QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QByteArray path = QFile::encodeName(folder.filePath(QStringLiteral("display")));
    // A display number of this process's own, whose abstract socket no X server has.
    const int number = 50000 + int(::getpid() % 10000);
    // The abstract name that a local X display stands for: process 70123 gives the number 50123,
    // the socket "/tmp/.X11-unix/X50123" and, further down, the display name ":50123".
    const QByteArray abstract = "/tmp/.X11-unix/X" + QByteArray::number(number);
    auto listener =
        std::make_unique<Listener>(where, where == Listening::Abstract ? abstract : path);
    // Without this check a socket that could not be bound would look like a display that does not
    // answer, and the rows marked "gone" would pass for the wrong reason.
    QVERIFY(listener->isListening());
    // The plain path is what the Wayland rows use. The X rows replace it with a display name that
    // leads to the same socket.
    QByteArray name = path;
    if (isX && where == Listening::AtPath)
        name = path + ":0";
    else if (where == Listening::Abstract)
        name = ':' + QByteArray::number(number);
    else if (where == Listening::OnTcpPort)
        name = "127.0.0.1:" + QByteArray::number(listener->port() - 6000);
    // The socket is opened in the "gone" rows too and closed just before the check. A path then
    // still has its file, so a check that looked for the file alone would give the wrong answer.
    if (!stillListening)
        listener.reset();
    QCOMPARE(isX ? xDisplayAnswers(name) : waylandSocketAnswers(name), stillListening);
}

// Held while the platform starts, then handed on in their order, each of its own type and
// category: none stays none, which Qt's handler prints without a "category: " before it.
void TestPlatformStart::heldMessagesReachTheHandlerAsGiven()
{
    received.clear();
    // Installed before the guard starts, so that it is the handler in place to which the held
    // messages go back. The one replaced here is put back on every return, a failed check
    // included.
    const QtMessageHandler before = qInstallMessageHandler(receivingHandler);
    const auto restore = qScopeGuard([before] { qInstallMessageHandler(before); });

    guardPlatformStart(0, nullptr);
    qWarning("plain");
    // A default context has a null category, whereas qWarning() gives "default". This is the
    // message that shows whether holding keeps the two apart.
    qt_message_output(QtCriticalMsg, QMessageLogContext(), QStringLiteral("of no category"));
    qCInfo(testCategory, "of a category");
    QVERIFY2(received.isEmpty(), "a message went on while the platform was starting");
    endPlatformStartGuard();

    QCOMPARE(received.size(), 3);
    QCOMPARE(received.at(0).type, QtWarningMsg);
    QCOMPARE(received.at(0).category, QByteArray("default"));
    QCOMPARE(received.at(0).text, QStringLiteral("plain"));
    QCOMPARE(received.at(1).type, QtCriticalMsg);
    // Tested for null, not for empty: a category held as an empty string would pass an isEmpty()
    // test though it is no longer what was sent.
    QVERIFY2(received.at(1).category.isNull(), received.at(1).category.constData());
    QCOMPARE(received.at(1).text, QStringLiteral("of no category"));
    QCOMPARE(received.at(2).type, QtInfoMsg);
    QCOMPARE(received.at(2).category, QByteArray("statuscodes.test"));

    // Once the start is over, a message goes straight on.
    qWarning("after");
    QCOMPARE(received.size(), 4);
    QCOMPARE(received.at(3).text, QStringLiteral("after"));
}

// Four threads and the main one log at the same time while the start is guarded. The test then
// counts what came through, so a message lost or passed on twice shows in the total.
void TestPlatformStart::startUpMessagesOfEveryThreadArePassedOn()
{
    constexpr int threadCount = 4;
    constexpr int messagesEach = 5000;
    passedOn.clear();
    const QtMessageHandler testLog = qInstallMessageHandler(collect);
    const auto restore = qScopeGuard([testLog] { qInstallMessageHandler(testLog); });

    guardPlatformStart(0, nullptr);
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < threadCount; ++t) {
        // The thread's number is captured by value, as the loop changes t while the thread is
        // already running.
        threads.emplace_back(QThread::create([t] {
            for (int m = 0; m < messagesEach; ++m)
                qWarning("thread %d message %d", t, m);
        }));
        threads.back()->start();
    }
    // Logged before waiting for the threads, so that the main thread's messages compete with
    // theirs.
    for (int m = 0; m < messagesEach; ++m)
        qWarning("main thread message %d", m);
    // All threads must be done before the guard ends, so that their messages belong to the start.
    // It also lets the QThread objects be destroyed, which Qt does not allow while a thread runs.
    for (const auto &thread : threads)
        thread->wait();
    endPlatformStartGuard();
    qWarning("after the start");

    // Held to the end of the function, so nothing below may log through Qt: collect() would run on
    // this same thread and wait for a lock that it already holds.
    const QMutexLocker locker(&passedOnLock);
    // Five senders of 5000 messages and the one after the start make 25001.
    QCOMPARE(passedOn.size(), (threadCount + 1) * messagesEach + 1);
    QCOMPARE(passedOn.last(), QStringLiteral("after the start"));
    // The total alone could hide one thread's loss behind another's surplus. The number and the
    // word after it keep the main thread's messages out, as they have no number after "thread".
    for (int t = 0; t < threadCount; ++t)
        QCOMPARE(passedOn.filter(QStringLiteral("thread %1 message ").arg(t)).size(), messagesEach);
}

QTEST_APPLESS_MAIN(TestPlatformStart)
#include "tst_platformstart.moc"
