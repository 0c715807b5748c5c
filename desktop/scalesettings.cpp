// The numbers are read as Qt reads them (QString::toDouble for the factors, base 0 as
// qEnvironmentVariableIntValue for the resolution), so that what passes here means to Qt what
// it says.
#include "scalesettings.h"

#include <QtGlobal>

#include <cmath>
#include <cstdio>

namespace {

const QString factorRange = QStringLiteral("a scale factor is a number from 0.25 to 8");

bool isUsableFactor(const QString &text)
{
    bool isNumber = false;
    const double factor = text.toDouble(&isNumber);
    return isNumber && std::isfinite(factor) && factor >= 0.25 && factor <= 8;
}

bool isUsableFontDpi(const QByteArray &text)
{
    bool isNumber = false;
    const int dpi = text.toInt(&isNumber, 0);
    return isNumber && dpi >= 24 && dpi <= 960;
}

// Each entry of the list is a factor, for the screens in turn, or "name=factor" for the screen
// of that name. An empty entry is none, and Qt passes over it.
std::optional<QByteArray> usableScreenFactors(const QByteArray &list, QStringList &ignored)
{
    QList<QByteArray> kept;
    for (const QByteArray &entry : list.split(';')) {
        const QString text = QString::fromLocal8Bit(entry);
        if (text.trimmed().isEmpty() || isUsableFactor(text.section(u'=', -1))) {
            kept.append(entry);
            continue;
        }
        ignored.append(QStringLiteral("statuscodes: ignoring \"%1\" in QT_SCREEN_SCALE_FACTORS: %2")
                           .arg(text, factorRange));
    }
    if (kept.isEmpty())
        return std::nullopt;
    return kept.join(';');
}

void applyTo(const char *variable, const std::optional<QByteArray> &value)
{
    if (!value)
        qunsetenv(variable);
    else if (qgetenv(variable) != *value)
        qputenv(variable, *value);
}

std::optional<QByteArray> environmentValue(const char *variable)
{
    if (!qEnvironmentVariableIsSet(variable))
        return std::nullopt;
    return qgetenv(variable);
}

} // namespace

QStringList dropBadScaleSettings(ScaleSettings &settings)
{
    QStringList ignored;
    // An empty variable is Qt's as much as one that is not set: it reads no number from it.
    if (settings.scaleFactor && !settings.scaleFactor->trimmed().isEmpty()
        && !isUsableFactor(QString::fromLocal8Bit(*settings.scaleFactor))) {
        ignored.append(QStringLiteral("statuscodes: ignoring QT_SCALE_FACTOR=\"%1\": %2")
                           .arg(QString::fromLocal8Bit(*settings.scaleFactor), factorRange));
        settings.scaleFactor.reset();
    }
    if (settings.screenScaleFactors)
        settings.screenScaleFactors = usableScreenFactors(*settings.screenScaleFactors, ignored);
    if (settings.fontDpi && !settings.fontDpi->trimmed().isEmpty()
        && !isUsableFontDpi(*settings.fontDpi)) {
        ignored.append(QStringLiteral("statuscodes: ignoring QT_FONT_DPI=\"%1\": a font "
                                      "resolution is a whole number from 24 to 960 dots per inch")
                           .arg(QString::fromLocal8Bit(*settings.fontDpi)));
        settings.fontDpi.reset();
    }
    return ignored;
}

void ignoreBadScaleSettings()
{
    ScaleSettings settings {environmentValue("QT_SCALE_FACTOR"),
                            environmentValue("QT_SCREEN_SCALE_FACTORS"),
                            environmentValue("QT_FONT_DPI")};
    const QStringList ignored = dropBadScaleSettings(settings);
    if (ignored.isEmpty())
        return;
    for (const QString &line : ignored)
        std::fprintf(stderr, "%s\n", qPrintable(line));
    applyTo("QT_SCALE_FACTOR", settings.scaleFactor);
    applyTo("QT_SCREEN_SCALE_FACTORS", settings.screenScaleFactors);
    applyTo("QT_FONT_DPI", settings.fontDpi);
}
