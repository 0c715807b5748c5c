// The program's own two options, --help and --version, answered before Qt opens a display.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <string>

enum class CommandLineRequest { StartWindow, ShowUsage, ShowVersion };

// What the arguments, the program's name first, ask of the program. Qt's own options are passed
// over with their values, so that "-qwindowtitle -h" is a window titled "-h"; any other argument
// is ignored, as Qt leaves it.
CommandLineRequest commandLineRequest(const QStringList &arguments);

enum class UsageLanguage { English, Bulgarian };

// Bulgarian where the C library's messages locale is a Bulgarian one that is installed.
UsageLanguage messagesLanguage();

// The text in the encoding of the C library's character-type locale; empty where that cannot
// hold every character of it (Cyrillic under the "C" locale).
std::string locallyEncoded(const QString &text);

// The options that the manual page tells, in the given language.
QString usageText(UsageLanguage language);

// Where the command line asks for the usage or the version, prints it on standard output in the
// language of the C library's messages locale and returns the exit code; the program then ends
// without a window. Otherwise returns nothing.
std::optional<int> answerCommandLine(int argc, char *argv[]);
