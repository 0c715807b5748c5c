// The tests' own statement of the design, read from the files beside them and kept apart from the
// program's tables: where each control sits (designed-rectangles.txt) and what a pick of each
// option shows (designed-results.txt).
#pragma once

#include <QFile>
#include <QList>
#include <QRect>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace Designed {

// The lines of a design file that are not comments.
inline QStringList rows(const char *path)
{
    QFile file(QString::fromUtf8(path));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        qFatal("cannot read %s", path);
    QStringList rows;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (!line.isEmpty() && !line.startsWith(u'#'))
            rows.append(line);
    }
    return rows;
}

struct Control
{
    QString name; // as the desktop window names it, "Text1(0)"
    QRect twips;
    bool shown;
};

inline QList<Control> controls()
{
    QList<Control> controls;
    for (const QString &row : rows(STATUSCODES_DESIGNED_RECTANGLES)) {
        const QStringList fields = row.split(u' ', Qt::SkipEmptyParts);
        if (fields.size() != 6)
            qFatal("not a row of name, left, top, width, height and shown: %s", qPrintable(row));
        controls.append(
            {fields[0],
             QRect(fields[1].toInt(), fields[2].toInt(), fields[3].toInt(), fields[4].toInt()),
             fields[5] == QLatin1String("yes")});
    }
    return controls;
}

// The result box's text after a pick of the option: its group's caption and its category's
// entry, each followed by CR LF.
inline QString result(int option)
{
    static const QStringList results = [] {
        static const QRegularExpression form(
            QStringLiteral(R"re(^(\d+)\s+"([^"]*)"\s+"([^"]*)"$)re"));
        QStringList results;
        for (const QString &row : rows(STATUSCODES_DESIGNED_RESULTS)) {
            const QRegularExpressionMatch match = form.match(row);
            if (!match.hasMatch() || match.captured(1).toInt() != results.size())
                qFatal("not the next row of option, \"caption\" and \"entry\": %s",
                       qPrintable(row));
            results.append(match.captured(2) + QStringLiteral("\r\n") + match.captured(3)
                           + QStringLiteral("\r\n"));
        }
        return results;
    }();
    if (option < 0 || option >= results.size())
        qFatal("no designed result for option %d", option);
    return results[option];
}

} // namespace Designed
