// Draws the status-scale banner (the seven Red List codes as a row of circles, Endangered
// highlighted) and writes it as assets/banner.jpg plus a double-size banner@2x.jpg.
#include "controltable.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QTextStream>

#include <cmath>
#include <string_view>

namespace {

// The picture box in the window is exactly as big as the banner of the control table; the @2x
// file doubles it.
constexpr int BannerWidth = bannerSize.width;
constexpr int BannerHeight = bannerSize.height;

// The banner must stay a small download next to the program, so the JPEG quality is the best
// one whose 1x file fits this budget; the @2x file is written at the same quality.
constexpr qsizetype ByteBudget = 2950;

// Offered by every Debian desktop; the first one present wins.
const char *const FontFamilies[] = {"DejaVu Sans", "Liberation Sans"};

// The banner's circles are the option buttons' codes, from the status tables, in their order; this
// one is highlighted.
constexpr std::u16string_view HighlightedCode = u"EN";

const QColor Background(0xFF, 0xFF, 0xFF);
const QColor CircleFill(0xFF, 0xFF, 0xFF);
const QColor CircleRim(0x9A, 0x9A, 0x9A);
const QColor CodeText(0x26, 0x26, 0x26);
// Deep enough for white letters to stay readable on it at 9 px.
const QColor HighlightFill(0xE6, 0x5C, 0x00);
const QColor HighlightRim(0xC4, 0x4E, 0x00);
const QColor HighlightText(0xFF, 0xFF, 0xFF);

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

QFont codeFont(int scale)
{
    QFont font;
    for (const char *family : FontFamilies) {
        font = QFont(QString::fromLatin1(family));
        if (QFontInfo(font).family() == font.family())
            break;
    }
    font.setWeight(QFont::Bold);
    font.setPixelSize(10 * scale);
    // Full hinting snaps stems and the cap height to whole pixels; at this size that decides
    // between crisp and smudged letters.
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

// Everything is laid out in device pixels rather than through a scaled painter: Qt stops
// hinting text under a scaling transform, and the circles are placed so that they render
// symmetrically at either scale.
QImage drawBanner(int scale)
{
    const int width = BannerWidth * scale;
    const int height = BannerHeight * scale;
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Background);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    const QFont font = codeFont(scale);
    painter.setFont(font);
    const QFontMetricsF metrics(font);

    const int count = int(Status::codes.size());
    const qreal pitch = qreal(width) / count;
    const qreal centreY = height / 2.0;
    // The width, not the height, limits the circles: leave a gap of about two pixels so that
    // neighbouring rims never merge.
    const qreal outerRadius = (pitch - 2.3 * scale) / 2.0;
    const qreal rimWidth = 1.25 * scale;
    const qreal radius = outerRadius - rimWidth / 2.0;

    for (int i = 0; i < count; ++i) {
        // Give every centre the same sub-pixel phase as the vertical centre so that all seven
        // circles rasterise identically and are mirror-symmetric.
        const qreal centreX = std::floor(pitch * (i + 0.5)) + (centreY - std::floor(centreY));
        const QPointF centre(centreX, centreY);
        const std::u16string_view caption = Status::codes[std::size_t(i)].caption;
        const bool highlighted = caption == HighlightedCode;

        painter.setPen(QPen(highlighted ? HighlightRim : CircleRim, rimWidth));
        painter.setBrush(highlighted ? HighlightFill : CircleFill);
        painter.drawEllipse(centre, radius, radius);

        // Centre the ink, not the advance, and put the baseline and the left edge on whole
        // pixels so the hinted glyphs keep their sharp stems.
        const QString code = QStringView(caption.data(), qsizetype(caption.size())).toString();
        const QRectF ink = metrics.tightBoundingRect(code);
        const qreal x = std::round(centreX - ink.width() / 2.0 - ink.left());
        const qreal baseline = std::round(centreY + metrics.capHeight() / 2.0);
        painter.setPen(highlighted ? HighlightText : CodeText);
        painter.drawText(QPointF(x, baseline), code);
    }
    painter.end();
    return image;
}

QByteArray encodeJpeg(QImage image, int quality)
{
    // 96 dpi, recorded in the JFIF header as dots per inch.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    // Optimised Huffman tables cost nothing in compatibility (still baseline) and buy quality
    // within the byte budget.
    writer.setOptimizedWrite(true);
    writer.setProgressiveScanWrite(false);
    if (!writer.write(image)) {
        err() << "cannot encode JPEG: " << writer.errorString() << Qt::endl;
        return {};
    }
    return bytes;
}

quint16 bigEndian16(const QByteArray &bytes, qsizetype at)
{
    return quint16((quint8(bytes[at]) << 8) | quint8(bytes[at + 1]));
}

// Reads the markers back and refuses anything the picture box's users could trip over:
// progressive files, odd subsampling or a JFIF header that does not say 96 dpi.
bool checkJpeg(const QByteArray &bytes, QSize expected, QString *problem)
{
    if (bytes.size() < 4 || quint8(bytes[0]) != 0xFF || quint8(bytes[1]) != 0xD8) {
        *problem = QStringLiteral("no SOI marker");
        return false;
    }
    bool jfifOk = false;
    bool frameOk = false;
    qsizetype at = 2;
    while (at + 4 <= bytes.size()) {
        if (quint8(bytes[at]) != 0xFF) {
            *problem = QStringLiteral("garbage between markers at %1").arg(at);
            return false;
        }
        const quint8 marker = quint8(bytes[at + 1]);
        const quint16 length = bigEndian16(bytes, at + 2);
        const qsizetype segment = at + 4;
        if (at + 2 + length > bytes.size()) {
            *problem = QStringLiteral("truncated segment at %1").arg(at);
            return false;
        }
        if (marker == 0xE0 && at == 2) {
            jfifOk = length >= 16 && bytes.mid(segment, 5) == QByteArray("JFIF", 5)
                && quint8(bytes[segment + 5]) == 1 && quint8(bytes[segment + 6]) == 1
                && quint8(bytes[segment + 7]) == 1 && bigEndian16(bytes, segment + 8) == 96
                && bigEndian16(bytes, segment + 10) == 96;
            if (!jfifOk) {
                *problem = QStringLiteral("APP0 is not JFIF 1.01 at 96 x 96 dpi");
                return false;
            }
        } else if (marker >= 0xC1 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8
                   && marker != 0xCC) {
            *problem = QStringLiteral("frame type 0x%1 instead of baseline").arg(marker, 2, 16);
            return false;
        } else if (marker == 0xC0) {
            const int height = bigEndian16(bytes, segment + 1);
            const int width = bigEndian16(bytes, segment + 3);
            const int components = quint8(bytes[segment + 5]);
            if (quint8(bytes[segment]) != 8 || QSize(width, height) != expected
                || components != 3) {
                *problem = QStringLiteral("unexpected frame %1 x %2, %3 components")
                               .arg(width)
                               .arg(height)
                               .arg(components);
                return false;
            }
            // Y sampled 2x2 against 1x1 chroma is 4:2:0.
            const quint8 sampling[] = {0x22, 0x11, 0x11};
            for (int c = 0; c < components; ++c) {
                if (quint8(bytes[segment + 6 + 3 * c + 1]) != sampling[c]) {
                    *problem = QStringLiteral("component %1 is not sampled for 4:2:0").arg(c);
                    return false;
                }
            }
            frameOk = true;
        } else if (marker == 0xDA) {
            break;
        }
        at += 2 + length;
    }
    if (!jfifOk || !frameOk) {
        *problem = QStringLiteral("JFIF header or baseline frame missing");
        return false;
    }
    return true;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        err() << "cannot write " << path << ": " << file.errorString() << Qt::endl;
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 2) {
        err() << "usage: makebanner ASSETS_DIRECTORY" << Qt::endl;
        return 2;
    }
    const QDir assets(arguments.at(1));
    err() << "font: " << QFontInfo(codeFont(1)).family() << Qt::endl;

    const QImage banner = drawBanner(1);
    int quality = 100;
    QByteArray small;
    for (; quality > 10; --quality) {
        small = encodeJpeg(banner, quality);
        if (small.isEmpty())
            return 1;
        if (small.size() <= ByteBudget)
            break;
    }
    const QByteArray large = encodeJpeg(drawBanner(2), quality);
    if (large.isEmpty())
        return 1;

    QString problem;
    if (!checkJpeg(small, QSize(BannerWidth, BannerHeight), &problem)
        || !checkJpeg(large, QSize(2 * BannerWidth, 2 * BannerHeight), &problem)) {
        err() << "the JPEG writer produced an unsuitable file: " << problem << Qt::endl;
        return 1;
    }
    if (!writeFile(assets.filePath(QStringLiteral("banner.jpg")), small)
        || !writeFile(assets.filePath(QStringLiteral("banner@2x.jpg")), large))
        return 1;
    err() << "quality " << quality << ": banner.jpg " << small.size() << " bytes, banner@2x.jpg "
          << large.size() << " bytes" << Qt::endl;
    return 0;
}
