// The built-in texts and images, read back from the resources the program is built with.
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTest>
#include <QtEndian>

#include <cstring>

namespace {

QByteArray resource(const QString &name)
{
    QFile file(QStringLiteral(":/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("resource %s is missing", qPrintable(name));
    return file.readAll();
}

QString text(const QString &name)
{
    return QString::fromUtf8(resource(name));
}

// Fields of the file formats, read only where the file has them.
template<typename T> T field(const QByteArray &data, qsizetype at)
{
    T value {};
    if (at >= 0 && at + qsizetype(sizeof(T)) <= data.size())
        std::memcpy(&value, data.constData() + at, sizeof(T));
    else
        qWarning("field at %lld lies beyond the file's %lld bytes", qlonglong(at),
                 qlonglong(data.size()));
    return value;
}

quint16 bigEndian16(const QByteArray &data, qsizetype at)
{
    return qFromBigEndian(field<quint16>(data, at));
}

template<typename T> T littleEndian(const QByteArray &data, qsizetype at)
{
    return qFromLittleEndian(field<T>(data, at));
}

} // namespace

class TestAssets : public QObject
{
    Q_OBJECT

private slots:
    void readingTextHasSixteenLinesJoinedByCrLf();
    void readingTextLinesFollowTheOutline_data();
    void readingTextLinesFollowTheOutline();
    void readingTextCallsTheWildOneWay();
    void readingTextWritesEveryYearTheSameWay();
    void quotationIsExact();
    void bannerIsBaselineJfifJpeg();
    void bannerShowsEnInOrange();
    void iconIsOne8BitBitmapWithMask();
    void builtInPixelsAreTheDesignedImages_data();
    void builtInPixelsAreTheDesignedImages();
};

void TestAssets::readingTextHasSixteenLinesJoinedByCrLf()
{
    const QString reading = text(QStringLiteral("reading-text.txt"));
    QVERIFY(reading.endsWith(QStringLiteral("\r\n")));
    QCOMPARE(reading.count(QStringLiteral("\r\n")), 15);
    QCOMPARE(reading.count(u'\n'), 15);
    QCOMPARE(reading.count(u'\r'), 15);
    // About 3,100 characters; the room above that holds the line that ties the 1994 categories to
    // the buttons' scale and tells a group from a category.
    QVERIFY2(reading.size() > 2900 && reading.size() < 3400,
             qPrintable(QStringLiteral("%1 characters").arg(reading.size())));

    const QStringList lines = reading.split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 16);
    for (int i = 0; i < lines.size(); ++i) {
        const bool empty = i == 4 || i == 15;
        QVERIFY2(lines[i].isEmpty() == empty, qPrintable(QStringLiteral("line %1").arg(i + 1)));
        QVERIFY2(lines[i] == lines[i].trimmed(),
                 qPrintable(QStringLiteral("blank at the ends of line %1").arg(i + 1)));
    }
}

// The outline the text follows line for line: what each line begins with, and the names and tags
// it quotes. The wording in between is the text's own, which spelling checks.
void TestAssets::readingTextLinesFollowTheOutline_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QStringList>("contains");

    QTest::newRow("assignment") << 1 << QString() << QStringList {"биология", "информатика"};
    QTest::newRow("status") << 3 << "Природозащитният статус" << QStringList {"(IUCN)"};
    QTest::newRow("classification") << 4 << QString() << QStringList {"1994 г."};
    QTest::newRow("safe") << 6 << "Безопасен (БО):" << QStringList();
    QTest::newRow("lower risk") << 7 << "Нисък риск (НР):" << QStringList {"зщ (зависим от защита)",
                                                                           "пз (почти заплашен)",
                                                                           "мг (най-малко грижи)",
                                                                           "НРзщ",
                                                                           "НРмг",
                                                                           "(НР)"};
    QTest::newRow("vulnerable") << 8 << "Уязвим (УЯ):" << QStringList();
    QTest::newRow("endangered") << 9 << "Застрашен (ЗА):" << QStringList();
    QTest::newRow("critical") << 10 << "Критичен или критично застрашен (КР):" << QStringList();
    QTest::newRow("extinct in the wild") << 11 << "Изчезнал в природата (ИП):" << QStringList();
    QTest::newRow("extinct") << 12 << "Изчезнал (ИЗ):" << QStringList {"1500 г."};
    QTest::newRow("data deficient") << 13 << "Недостатъчни данни (НД):" << QStringList {"DD"};
    QTest::newRow("prehistoric") << 14 << "Праисторически" << QStringList {"1500 г."};
    QTest::newRow("fossil") << 15 << "Фосил" << QStringList();
}

void TestAssets::readingTextLinesFollowTheOutline()
{
    QFETCH(int, line);
    QFETCH(QString, start);
    QFETCH(QStringList, contains);

    const QString shown =
        text(QStringLiteral("reading-text.txt")).split(QStringLiteral("\r\n"))[line - 1];
    QVERIFY2(shown.startsWith(start), qPrintable(shown.left(60)));
    for (const QString &part : contains)
        QVERIFY2(shown.contains(part), qPrintable(part));
    // A category's line: its name, its Cyrillic short form in parentheses and a colon, the
    // definition, then its examples after "Примери:".
    if (line >= 6 && line <= 13) {
        static const QRegularExpression category(
            QStringLiteral("^\\p{Cyrillic}[\\p{Cyrillic} ]* \\(\\p{Cyrillic}{2}\\): \\S.* "
                           "Примери: \\S.*$"));
        QVERIFY2(category.match(shown).hasMatch(), qPrintable(shown.left(60)));
    }
    // The classification's line introduces the category lines.
    if (line == 4)
        QVERIFY2(shown.endsWith(u':'), qPrintable(shown.right(20)));
}

// The category lines say "in the wild" as the EW entry of the buttons' table does.
void TestAssets::readingTextCallsTheWildOneWay()
{
    const QString reading = text(QStringLiteral("reading-text.txt"));
    const qsizetype other = reading.indexOf(QStringLiteral("дивата природа"));
    QVERIFY2(other < 0, qPrintable(reading.mid(other - 30, 60)));
}

void TestAssets::readingTextWritesEveryYearTheSameWay()
{
    const QString reading = text(QStringLiteral("reading-text.txt"));
    QVERIFY2(!reading.contains(QStringLiteral("година")), "a year written with „година“");
    const QRegularExpression year(QStringLiteral("\\b\\d{4}\\b"));
    int years = 0;
    for (auto match = year.globalMatch(reading); match.hasNext(); ++years) {
        const QRegularExpressionMatch found = match.next();
        QVERIFY2(reading.mid(found.capturedEnd(), 3) == QStringLiteral(" г."),
                 qPrintable(reading.mid(found.capturedStart(), 12)));
    }
    QVERIFY2(years >= 10, qPrintable(QString::number(years)));
}

void TestAssets::quotationIsExact()
{
    const QString quotation = text(QStringLiteral("quotation.txt"));
    QCOMPARE(
        quotation,
        QStringLiteral("Неприятното в това да си първият, направил нещо по правилния начин, е, "
                       "че никой не оценява колко трудно е било. \r\n"));
    QCOMPARE(quotation.size(), 114);
}

void TestAssets::bannerIsBaselineJfifJpeg()
{
    const QByteArray jpeg = resource(QStringLiteral("banner.jpg"));
    QVERIFY2(jpeg.size() >= 2500 && jpeg.size() <= 3500, qPrintable(QString::number(jpeg.size())));
    QCOMPARE(bigEndian16(jpeg, 0), quint16(0xFFD8));

    bool jfif = false;
    bool baseline = false;
    qsizetype at = 2;
    while (at + 4 <= jpeg.size()) {
        QCOMPARE(quint8(jpeg[at]), quint8(0xFF));
        const quint8 marker = quint8(jpeg[at + 1]);
        const quint16 length = bigEndian16(jpeg, at + 2);
        const qsizetype body = at + 4;
        if (marker == 0xE0 && jpeg.mid(body, 5) == QByteArray("JFIF", 5)) {
            jfif = true;
            QCOMPARE(quint8(jpeg[body + 5]), quint8(1)); // version 1.01
            QCOMPARE(quint8(jpeg[body + 6]), quint8(1));
            QCOMPARE(quint8(jpeg[body + 7]), quint8(1)); // dots per inch
            QCOMPARE(bigEndian16(jpeg, body + 8), quint16(96));
            QCOMPARE(bigEndian16(jpeg, body + 10), quint16(96));
        } else if (marker == 0xC0) {
            baseline = true;
            QCOMPARE(quint8(jpeg[body]), quint8(8));
            QCOMPARE(bigEndian16(jpeg, body + 1), quint16(29));
            QCOMPARE(bigEndian16(jpeg, body + 3), quint16(191));
            QCOMPARE(quint8(jpeg[body + 5]), quint8(3));
            // Luma sampled 2 by 2, both chroma components once: 4:2:0.
            QCOMPARE(quint8(jpeg[body + 7]), quint8(0x22));
            QCOMPARE(quint8(jpeg[body + 10]), quint8(0x11));
            QCOMPARE(quint8(jpeg[body + 13]), quint8(0x11));
        } else {
            QVERIFY2(
                marker < 0xC1 || marker > 0xCF || marker == 0xC4 || marker == 0xCC,
                qPrintable(QStringLiteral("frame marker %1 is not baseline").arg(marker, 0, 16)));
        }
        if (marker == 0xDA)
            break;
        at = body + length - 2;
    }
    QVERIFY(jfif);
    QVERIFY(baseline);
}

void TestAssets::bannerShowsEnInOrange()
{
    QImage banner;
    QVERIFY(banner.loadFromData(resource(QStringLiteral("banner.jpg")), "JPEG"));
    QCOMPARE(banner.size(), QSize(191, 29));
    QImage doubled;
    QVERIFY(doubled.loadFromData(resource(QStringLiteral("banner@2x.jpg")), "JPEG"));
    QCOMPARE(doubled.size(), QSize(382, 58));

    // Seven circles in a row: sample each one's fill beside its letters, near its rim.
    for (int circle = 0; circle < 7; ++circle) {
        const int centre = (2 * circle + 1) * 191 / 14;
        const QColor fill = banner.pixelColor(centre, 4);
        if (circle == 3)
            QVERIFY2(fill.red() > 200 && fill.green() > 90 && fill.green() < 190
                         && fill.blue() < 80,
                     qPrintable(QStringLiteral("EN is %1, not orange").arg(fill.name())));
        else
            QVERIFY2(
                fill.red() > 230 && fill.green() > 230 && fill.blue() > 230,
                qPrintable(
                    QStringLiteral("circle %1 is %2, not white").arg(circle).arg(fill.name())));
    }
}

void TestAssets::iconIsOne8BitBitmapWithMask()
{
    const QByteArray ico = resource(QStringLiteral("statusicon.ico"));
    QCOMPARE(littleEndian<quint16>(ico, 0), quint16(0)); // reserved
    QCOMPARE(littleEndian<quint16>(ico, 2), quint16(1)); // an icon
    QCOMPARE(littleEndian<quint16>(ico, 4), quint16(1)); // one image
    QCOMPARE(quint8(ico[6]), quint8(32));
    QCOMPARE(quint8(ico[7]), quint8(32));
    QCOMPARE(quint8(ico[8]), quint8(0)); // 256 colours
    QCOMPARE(littleEndian<quint16>(ico, 10), quint16(1));
    QCOMPARE(littleEndian<quint16>(ico, 12), quint16(8));
    const auto bytes = littleEndian<quint32>(ico, 14);
    const auto offset = littleEndian<quint32>(ico, 18);
    QCOMPARE(qsizetype(offset + bytes), ico.size());

    // A BMP image without its file header: the colour bitmap above the 1-bit mask.
    QCOMPARE(littleEndian<quint32>(ico, offset), quint32(40));
    QCOMPARE(littleEndian<qint32>(ico, offset + 4), 32);
    QCOMPARE(littleEndian<qint32>(ico, offset + 8), 64);
    QCOMPARE(littleEndian<quint16>(ico, offset + 12), quint16(1));
    QCOMPARE(littleEndian<quint16>(ico, offset + 14), quint16(8));
    QCOMPARE(littleEndian<quint32>(ico, offset + 16), quint32(0)); // uncompressed
    const auto colours = littleEndian<quint32>(ico, offset + 32);
    QVERIFY(colours == 0 || colours == 256);
    const quint32 palette = 256 * 4;
    const quint32 pixels = 32 * 32;
    const quint32 mask = 32 * 4;
    QCOMPARE(bytes, 40 + palette + pixels + mask);

    QImage icon;
    QVERIFY(icon.loadFromData(ico, "ICO"));
    QCOMPARE(icon.size(), QSize(32, 32));
    QVERIFY(icon.hasAlphaChannel());
    QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(icon.pixel(16, 16)), 255);
}

void TestAssets::builtInPixelsAreTheDesignedImages_data()
{
    QTest::addColumn<QString>("designed");
    QTest::addColumn<QString>("pixels");
    QTest::newRow("banner") << "banner.jpg"
                            << "banner";
    QTest::newRow("double-size banner") << "banner@2x.jpg"
                                        << "banner@2x";
    QTest::newRow("icon 16") << "icons/statusicon-16.png"
                             << "statusicon-16";
    QTest::newRow("icon 32") << "statusicon.ico"
                             << "statusicon-32";
    QTest::newRow("icon 48") << "icons/statusicon-48.png"
                             << "statusicon-48";
}

// The program shows the raw pixels; they are the designed files' pixels, one for one, each a
// little-endian 0xAARRGGBB word.
void TestAssets::builtInPixelsAreTheDesignedImages()
{
    QFETCH(QString, designed);
    QFETCH(QString, pixels);
    const QImage image =
        QImage(QStringLiteral(":/") + designed).convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!image.isNull());
    const QByteArray raw = resource(QStringLiteral("pixels/%1.argb").arg(pixels));
    QCOMPARE(raw.size(), qsizetype(image.width()) * image.height() * 4);
    int differing = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            differing += littleEndian<quint32>(raw, 4 * (qsizetype(y) * image.width() + x))
                != image.pixel(x, y);
    QVERIFY2(differing == 0,
             qPrintable(QStringLiteral("%1 of the %2 pixels differ")
                            .arg(differing)
                            .arg(image.width() * image.height())));
}

QTEST_APPLESS_MAIN(TestAssets)
#include "tst_assets.moc"
