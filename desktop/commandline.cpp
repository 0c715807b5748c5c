// Answered before QApplication is made, so that they need no display and open no window:
// QCommandLineParser reads the arguments without an application object, and the text goes out
// through the C library, in the encoding of the user's locale.
#include "commandline.h"

#include <QCommandLineParser>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The options of Qt (its core, GUI, widgets and X11 parts) that take the next argument as their
// value. Qt has no list of them to ask for: only QGuiApplication's constructor knows them, and it
// needs a display, where --help and --version must be answered without one; QCoreApplication
// leaves them in the arguments, where "-qwindowtitle -v" would read as --version.
const char *const qtOptionsWithValue[] = {
    "platform",      "platformpluginpath",
    "platformtheme", "plugin",
    "display",       "name",
    "visual",        "qwindowgeometry",
    "geometry",      "qwindowtitle",
    "title",         "qwindowicon",
    "icon",          "session",
    "style",         "stylesheet",
    "qmljsdebugger",
};

const char englishUsage[] = R"(Usage: statuscodes [option ...]

Opens the program's window. It takes the options of every Qt program; these
matter to it:
  -platform name[:options]  the windowing platform, such as xcb (X11) or
                            wayland, with the platform's own options after a
                            colon
  -display display          the X display to open on the xcb platform
  -platformtheme theme      the desktop theme whose colours and fonts Qt
                            follows, such as gtk3
  -style style              the style of the window's controls, such as Fusion
  -qwindowtitle title       the window's caption, in place of its own
and its own two:
  -h, --help                print this text and exit
  -v, --version             print the version and exit
Any other argument is ignored. More in the manual page, statuscodes(1).
)";

// Every character of it is in CP1251 as well (no „ѝ“), for the terminals of a CP1251 locale.
const char bulgarianUsage[] = R"(Употреба: statuscodes [опция ...]

Отваря прозореца на програмата. Тя приема опциите на всяка програма на Qt;
за нея имат значение следните:
  -platform име[:настройки]  графичната платформа, например xcb (X11) или
                             wayland, с настройките на платформата след
                             двоеточие
  -display дисплей           X дисплеят, който да се отвори с платформата xcb
  -platformtheme тема        темата на работната среда, чиито цветове и
                             шрифтове Qt следва, например gtk3
  -style стил                стилът на елементите за управление в прозореца,
                             например Fusion
  -qwindowtitle заглавие     заглавието на прозореца вместо неговото собствено
Собствените опции на програмата са две:
  -h, --help                 извежда този текст и завършва
  -v, --version              извежда версията и завършва
Всички останали аргументи се пренебрегват. Подробности има в ръководството:
man statuscodes.
)";

} // namespace

// For a Bulgarian locale that is not installed, the C library falls back to its own "C" locale,
// and the program to English.
UsageLanguage messagesLanguage()
{
#ifdef LC_MESSAGES
    const QByteArray locale(std::setlocale(LC_MESSAGES, ""));
    if (locale == "bg" || locale.startsWith("bg_") || locale.startsWith("bg.")
        || locale.startsWith("bg@"))
        return UsageLanguage::Bulgarian;
#endif
    // Windows' C library has no messages locale, and the Windows program, a GUI one, has no
    // terminal to write to.
    return UsageLanguage::English;
}

std::string locallyEncoded(const QString &text)
{
    const std::wstring wide = text.toStdWString();
    const std::size_t size = std::wcstombs(nullptr, wide.c_str(), 0);
    if (size == static_cast<std::size_t>(-1))
        return {};
    std::string bytes(size, '\0');
    std::wcstombs(bytes.data(), wide.c_str(), bytes.size());
    return bytes;
}

CommandLineRequest commandLineRequest(const QStringList &arguments)
{
    QCommandLineParser parser;
    // As Qt reads its own options: one dash or two before a whole word, never a cluster of
    // one-letter options ("-platformtheme" holds no "-h").
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(
        QStringList {QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("?")});
    const QCommandLineOption version(QStringList {QStringLiteral("v"), QStringLiteral("version")});
    parser.addOption(help);
    parser.addOption(version);
    for (const char *name : qtOptionsWithValue)
        parser.addOption(
            QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("value")));
    // An option that is neither Qt's nor ours makes parse() report an error; it is ignored.
    parser.parse(arguments);
    if (parser.isSet(help))
        return CommandLineRequest::ShowUsage;
    if (parser.isSet(version))
        return CommandLineRequest::ShowVersion;
    return CommandLineRequest::StartWindow;
}

QString usageText(UsageLanguage language)
{
    return QString::fromUtf8(language == UsageLanguage::Bulgarian ? bulgarianUsage : englishUsage);
}

std::optional<int> answerCommandLine(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const CommandLineRequest request = commandLineRequest(arguments);
    if (request == CommandLineRequest::StartWindow)
        return std::nullopt;

    // The encoding a terminal of the user's locale expects, CP1251 as well as UTF-8.
    std::setlocale(LC_CTYPE, "");
    std::string text;
    if (request == CommandLineRequest::ShowVersion) {
        text = "statuscodes " STATUSCODES_VERSION "\n";
    } else {
        text = locallyEncoded(usageText(messagesLanguage()));
        if (text.empty())
            text = locallyEncoded(usageText(UsageLanguage::English));
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "statuscodes: cannot write to standard output (%s)\n",
                     std::strerror(errno));
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
