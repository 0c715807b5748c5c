// Qt reports a display that cannot be opened with messages from its platform plugin, then a
// fatal message. The messages give the reason; the fatal message ends the program here, before
// Qt's abort(). Messages of a start that succeeds are passed on once it is over, as Qt would have
// printed them. Qt's own threads (the X event reader, D-Bus) may report while the start runs, so
// the messages are guarded by a lock.
#include "platformstart.h"

#include <QRegularExpression>
#include <QScreen>
#include <QWidget>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

// A held message with all of its context, to be given to the handler as it came.
struct HeldMessage
{
    QtMsgType type;
    QByteArray file;
    int line;
    QByteArray function;
    StartMessage message;
};

const char *orNull(const QByteArray &text)
{
    // Qt's default handler writes "category: " before a message of any category but the default
    // one, an empty one too, so a message that came under none must be passed on under none.
    return text.isNull() ? nullptr : text.constData();
}

// Where Qt is to abort on a warning (QT_FATAL_WARNINGS, QT_FATAL_CRITICALS, read as Qt reads
// them: a count, or any other text for 1), a held message would never be seen: the one that ends
// the program must reach the terminal before the abort.
bool someWarningIsFatal()
{
    for (const char *variable : {"QT_FATAL_WARNINGS", "QT_FATAL_CRITICALS"}) {
        const QByteArray value = qgetenv(variable);
        if (value.isEmpty())
            continue;
        bool isCount = false;
        const int count = value.toInt(&isCount, 0);
        if (!isCount || count >= 1)
            return true;
    }
    return false;
}

QtMessageHandler previousHandler = nullptr;
std::mutex startLock;
// All guarded by startLock. A message that comes after the start is over goes straight on.
bool starting = false;
bool passingOn = false;
QList<StartMessage> startMessages;
QList<HeldMessage> heldMessages;

void platformStartHandler(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    std::unique_lock<std::mutex> locker(startLock);
    if (!starting) {
        locker.unlock();
        previousHandler(type, context, text);
        return;
    }
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", qPrintable(platformFailureLine(startMessages, text)));
        std::_Exit(EXIT_FAILURE);
    }
    const StartMessage message {QByteArray(context.category), text};
    startMessages.append(message);
    if (passingOn) {
        locker.unlock();
        previousHandler(type, context, text);
        return;
    }
    heldMessages.append(
        {type, QByteArray(context.file), context.line, QByteArray(context.function), message});
}

} // namespace

QString platformFailureLine(const QList<StartMessage> &messages, const QString &fatalMessage)
{
    const QString cannotOpen = QStringLiteral("statuscodes: cannot open a display (%1)");
    // Qt's own fatal message when no platform started; a platform that ends the start itself
    // (eglfs without a graphics device) names the cause in its fatal message.
    if (!fatalMessage.contains(QLatin1String("no Qt platform plugin could be initialized")))
        return cannotOpen.arg(fatalMessage.trimmed().section(u'\n', 0, 0).trimmed());

    // Qt's plugin loader says for each platform asked for, in turn, whether it was not there or
    // failed to start; what the platform itself said while it failed comes just before that.
    static const QRegularExpression notLoaded(
        QStringLiteral(R"re(^Could not load the Qt platform plugin ".*" in ".*" even though)re"));
    static const QRegularExpression notFound(
        QStringLiteral(R"re(^Could not find the Qt platform plugin "(.*)" in ")re"));
    QStringList missing;
    // Where the messages of the platform being tried begin.
    qsizetype platformsOwn = 0;
    for (qsizetype i = 0; i < messages.size(); ++i) {
        if (messages.at(i).category != "qt.qpa.plugin")
            continue;
        const QString &loaderSays = messages.at(i).text;
        if (notLoaded.match(loaderSays).hasMatch()) {
            const QString &cause = platformsOwn < i ? messages.at(platformsOwn).text : loaderSays;
            return cannotOpen.arg(cause.trimmed());
        }
        const QRegularExpressionMatch name = notFound.match(loaderSays);
        if (name.hasMatch())
            missing.append(u'"' + name.captured(1) + u'"');
        platformsOwn = i + 1;
    }

    // Only empty names were given (-platform ''), or names of platforms that are not there.
    static const QRegularExpression availableList(
        QStringLiteral(R"(Available platform plugins are: (.*)\.)"));
    const QRegularExpressionMatch available = availableList.match(fatalMessage);
    return QStringLiteral("statuscodes: no windowing platform %1 (%2)")
        .arg(missing.isEmpty() ? QStringLiteral("\"\"") : missing.join(QLatin1String(" or ")),
             available.hasMatch() ? QLatin1String("available: ") + available.captured(1)
                                  : QStringLiteral("none is installed"));
}

void guardPlatformStart()
{
    const bool passOn = someWarningIsFatal();
    {
        const std::lock_guard<std::mutex> locker(startLock);
        starting = true;
        passingOn = passOn;
    }
    previousHandler = qInstallMessageHandler(platformStartHandler);
}

void endPlatformStartGuard()
{
    QList<HeldMessage> taken;
    {
        const std::lock_guard<std::mutex> locker(startLock);
        starting = false;
        startMessages.clear();
        taken.swap(heldMessages);
    }
    qInstallMessageHandler(previousHandler);
    // Straight to the handler: through qt_message_output() Qt would count each warning again
    // towards QT_FATAL_WARNINGS.
    for (const HeldMessage &held : std::as_const(taken)) {
        const QMessageLogContext context(orNull(held.file), held.line, orNull(held.function),
                                         orNull(held.message.category));
        previousHandler(held.type, context, held.message.text);
    }
}

bool screenCanShow(const QWidget &window)
{
    const int depth = window.screen()->depth();
    if (depth >= 15)
        return true;
    std::fprintf(stderr,
                 "statuscodes: cannot use the display (a colour depth of %d bits, below 15)\n",
                 depth);
    return false;
}
