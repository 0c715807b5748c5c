// Qt reports a display that cannot be opened with messages from its platform plugin, then a
// fatal message. The fatal message ends the program here, before Qt's abort(), with a line of
// the program's own: which platform and display it could not open, as the program finds out for
// itself once the start has failed (so a good start costs nothing), and Qt's reason where the
// display answers all the same. Messages of a start that succeeds are passed on once it is over,
// as Qt would have printed them. Qt's own threads (the X event reader, D-Bus) may report while
// the start runs, so the messages are guarded by a lock.
#include "platformstart.h"

#ifdef Q_OS_LINUX
#include "displayreach.h"
#endif

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QPluginLoader>
#include <QProcessEnvironment>
#include <QScreen>
#include <QWidget>
#include <QtGlobal>

#include <clocale>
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
// The start's arguments and Qt's own platform, as they were before Qt read them.
QStringList startArguments;
QString defaultPlatform;

void platformStartHandler(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    std::unique_lock<std::mutex> locker(startLock);
    if (!starting) {
        locker.unlock();
        previousHandler(type, context, text);
        return;
    }
    if (type == QtFatalMsg) {
        // In the encoding of the user's locale, which Qt 6.5 and later have switched to UTF-8
        // by now.
        std::setlocale(LC_CTYPE, "");
        const StartCircumstances circumstances =
            startCircumstances(startArguments, defaultPlatform);
        std::string line = locallyEncoded(
            platformFailureLine(circumstances, startMessages, text, messagesLanguage()));
        if (line.empty())
            line = locallyEncoded(
                platformFailureLine(circumstances, startMessages, text, UsageLanguage::English));
        std::fprintf(stderr, "%s\n", line.c_str());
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

namespace {

// The value of Qt's option (one dash or two), the last one given; null where none is.
QString optionValue(const QStringList &arguments, QLatin1String name)
{
    QString value;
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == u'-' + name || argument == QLatin1String("--") + name)
            value = arguments.at(++i);
    }
    return value;
}

// The platforms of the plugins in the folder, by the keys their metadata gives.
QStringList platformsIn(const QString &folder)
{
    QStringList keys;
    const QDir plugins(folder);
    for (const QString &file : plugins.entryList(QDir::Files, QDir::Name)) {
        const QJsonObject metaData = QPluginLoader(plugins.filePath(file)).metaData();
        if (!metaData.value(QLatin1String("IID"))
                 .toString()
                 .startsWith(
                     QLatin1String("org.qt-project.Qt.QPA.QPlatformIntegrationFactoryInterface")))
            continue;
        const QJsonArray names = metaData.value(QLatin1String("MetaData"))
                                     .toObject()
                                     .value(QLatin1String("Keys"))
                                     .toArray();
        for (const QJsonValue &name : names)
            keys.append(name.toString().toLower());
    }
    return keys;
}

} // namespace

StartCircumstances startCircumstances(const QStringList &arguments, const QString &defaultPlatform)
{
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    StartCircumstances found;
    // As Qt reads them: -platform over QT_QPA_PLATFORM over Qt's own platform; names apart by
    // semicolons, each with its options after a colon.
    QString platforms = optionValue(arguments, QLatin1String("platform"));
    if (platforms.isNull())
        platforms = environment.value(QStringLiteral("QT_QPA_PLATFORM"));
    found.platformGiven = !platforms.isNull();
    if (!found.platformGiven)
        platforms = defaultPlatform;
    for (const QString &asked : platforms.split(u';', Qt::SkipEmptyParts)) {
        const QString name = asked.section(u':', 0, 0).toLower();
        if (!name.isEmpty())
            found.platformsAsked.append(name);
    }

    // Where Qt looks for platforms: the folder given, then each library path's.
    QString givenFolder = optionValue(arguments, QLatin1String("platformpluginpath"));
    if (givenFolder.isNull())
        givenFolder = environment.value(QStringLiteral("QT_QPA_PLATFORM_PLUGIN_PATH"));
    if (!givenFolder.isEmpty())
        found.platformsInstalled = platformsIn(givenFolder);
    for (const QString &path : QCoreApplication::libraryPaths()) {
        for (const QString &name : platformsIn(path + QLatin1String("/platforms"))) {
            if (!found.platformsInstalled.contains(name))
                found.platformsInstalled.append(name);
        }
    }

    QString display = optionValue(arguments, QLatin1String("display"));
    if (display.isNull())
        display = environment.value(QStringLiteral("DISPLAY"));
    found.xDisplay = display.toLocal8Bit();
    found.waylandDisplay =
        environment.value(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-0"))
            .toLocal8Bit();
    const QString runtime = environment.value(QStringLiteral("XDG_RUNTIME_DIR"));
    if (found.waylandDisplay.startsWith('/'))
        found.waylandSocket = found.waylandDisplay;
    else if (!runtime.isEmpty())
        found.waylandSocket = runtime.toLocal8Bit() + '/' + found.waylandDisplay;
#ifdef Q_OS_LINUX
    if (found.platformsAsked.contains(QLatin1String("xcb")) && !found.xDisplay.isEmpty())
        found.xDisplayAnswers = xDisplayAnswers(found.xDisplay);
    if (found.platformsAsked.contains(QLatin1String("wayland")) && !found.waylandSocket.isEmpty())
        found.waylandDisplayAnswers = waylandSocketAnswers(found.waylandSocket);
#endif
    return found;
}

QString platformFailureLine(const StartCircumstances &circumstances,
                            const QList<StartMessage> &messages, const QString &fatalMessage,
                            UsageLanguage language)
{
    const bool bulgarian = language == UsageLanguage::Bulgarian;
    const QString nothingAnswers = bulgarian ? QStringLiteral("там нищо не отговаря")
                                             : QStringLiteral("nothing answers there");
    // Qt's reason where the display answers all the same: the platform's own last word (a
    // message of Qt's platform categories other than its plugin loader's), or Qt's fatal one.
    QString qtReason = fatalMessage.trimmed().section(u'\n', 0, 0).trimmed();
    for (const StartMessage &message : messages) {
        if (message.category.startsWith("qt.qpa.") && message.category != "qt.qpa.plugin")
            qtReason = message.text.trimmed();
    }
    qtReason.prepend(QLatin1String("Qt: "));

    const QString noneNamed = bulgarian
        ? QStringLiteral("statuscodes: не може да се отвори дисплей (не е посочен дисплей)")
        : QStringLiteral("statuscodes: cannot open a display (no display is named)");
    if (!circumstances.platformGiven && circumstances.platformsAsked.isEmpty())
        return noneNamed;
    for (const QString &platform : circumstances.platformsAsked) {
        if (!circumstances.platformsInstalled.contains(platform))
            continue;
        if (platform == QLatin1String("xcb")) {
            if (circumstances.xDisplay.isEmpty())
                return noneNamed;
            const QString display = QString::fromLocal8Bit(circumstances.xDisplay);
            const QString reason = circumstances.xDisplayAnswers ? qtReason : nothingAnswers;
            return (bulgarian
                        ? QStringLiteral("statuscodes: X дисплеят %1 не може да се отвори (%2)")
                        : QStringLiteral("statuscodes: cannot open the X display %1 (%2)"))
                .arg(display, reason);
        }
        if (platform == QLatin1String("wayland")) {
            const QString display = QString::fromLocal8Bit(circumstances.waylandDisplay);
            QString reason = nothingAnswers;
            if (circumstances.waylandSocket.isEmpty())
                reason = bulgarian ? QStringLiteral("XDG_RUNTIME_DIR не е зададена")
                                   : QStringLiteral("XDG_RUNTIME_DIR is not set");
            else if (circumstances.waylandDisplayAnswers)
                reason = qtReason;
            return (bulgarian
                        ? QStringLiteral(
                            "statuscodes: Wayland дисплеят %1 не може да се отвори (%2)")
                        : QStringLiteral("statuscodes: cannot open the Wayland display %1 (%2)"))
                .arg(display, reason);
        }
        return (bulgarian ? QStringLiteral(
                    "statuscodes: графичната платформа \"%1\" не може да се стартира (%2)")
                          : QStringLiteral(
                              "statuscodes: cannot start the windowing platform \"%1\" (%2)"))
            .arg(platform, qtReason);
    }

    // None of the platforms asked for is there, or only empty names were given.
    QStringList asked;
    for (const QString &platform : circumstances.platformsAsked)
        asked.append(u'"' + platform + u'"');
    const QString names = asked.isEmpty()
        ? QStringLiteral("\"\"")
        : asked.join(bulgarian ? QStringLiteral(" или ") : QStringLiteral(" or "));
    QString available;
    if (circumstances.platformsInstalled.isEmpty())
        available =
            bulgarian ? QStringLiteral("няма инсталирана") : QStringLiteral("none is installed");
    else
        available = (bulgarian ? QStringLiteral("налични: ") : QStringLiteral("available: "))
            + circumstances.platformsInstalled.join(QLatin1String(", "));
    return (bulgarian ? QStringLiteral("statuscodes: няма графична платформа %1 (%2)")
                      : QStringLiteral("statuscodes: no windowing platform %1 (%2)"))
        .arg(names, available);
}

void guardPlatformStart(int argc, char *argv[])
{
    const bool passOn = someWarningIsFatal();
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    {
        const std::lock_guard<std::mutex> locker(startLock);
        starting = true;
        passingOn = passOn;
        startArguments = arguments;
        // Without an application object, the platform Qt starts when none is asked for.
        defaultPlatform = QGuiApplication::platformName();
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
    const auto line = [depth](UsageLanguage language) {
        return locallyEncoded(
            (language == UsageLanguage::Bulgarian
                 ? QStringLiteral(
                     "statuscodes: дисплеят не може да се използва (дълбочина на цвета %1 бита, "
                     "под 15)")
                 : QStringLiteral(
                     "statuscodes: cannot use the display (a colour depth of %1 bits, below 15)"))
                .arg(depth));
    };
    // In the user's locale's encoding, as the start's failure line.
    std::setlocale(LC_CTYPE, "");
    std::string text = line(messagesLanguage());
    if (text.empty())
        text = line(UsageLanguage::English);
    std::fprintf(stderr, "%s\n", text.c_str());
    return false;
}
