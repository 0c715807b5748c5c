// The window as the user meets it, on Qt's offscreen platform: its controls, their look, the
// keyboard and the picks.
#include "banner.h"
#include "captioncolour.h"
#include "designed.h"
#include "listbox.h"
#include "qttables.h"
#include "statusform.h"
#include "statustables.h"
#include "textbox.h"
#include "toolkittranslation.h"

#include <QAccessible>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMutex>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleOptionButton>
#include <QTest>
#include <QTextBlock>
#include <QThread>
#include <QWindow>
#include <QtMath>

#include <vector>

namespace {

const QString crLf = QStringLiteral("\r\n");

// WxH+X+Y, as X tools write a geometry.
QString rectText(const QRect &rect)
{
    return QStringLiteral("%1x%2+%3+%4")
        .arg(rect.width())
        .arg(rect.height())
        .arg(rect.x())
        .arg(rect.y());
}

// What the window's placement still waits for: its exposure, its frame, its restoring.
QString placementText(const QWidget *form)
{
    const QWindow *window = form->windowHandle();
    return QStringLiteral("the window was not placed: its frame is %1, it is %2exposed and "
                          "%3minimised, its frame margins are %4")
        .arg(rectText(form->frameGeometry()))
        .arg(window && window->isExposed() ? QString() : QStringLiteral("not "))
        .arg(form->isMinimized() ? QString() : QStringLiteral("not "))
        .arg(window ? QStringLiteral("%1 %2 %3 %4")
                          .arg(window->frameMargins().left())
                          .arg(window->frameMargins().top())
                          .arg(window->frameMargins().right())
                          .arg(window->frameMargins().bottom())
                    : QStringLiteral("unknown"));
}

QString builtIn(const QString &name)
{
    QFile file(QStringLiteral(":/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no built-in %s", qPrintable(name));
    return QString::fromUtf8(file.readAll());
}

QString colourName(QRgb rgb)
{
    return QColor(rgb).name();
}

// The colour a grab shows at a point given in the window's logical pixels, on a screen of any
// density.
QString colourAt(const QImage &shot, const QPoint &logical)
{
    const qreal ratio = shot.devicePixelRatio();
    return colourName(
        shot.pixel(qFloor((logical.x() + 0.5) * ratio), qFloor((logical.y() + 0.5) * ratio)));
}

// Counts the paint events its watched widget receives.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

} // namespace

class TestWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void windowIsFixedWithCloseButtonOnly();
    void windowIsPlacedOnceWithItsFrame();
    void runsAtTheScreenDensityAskedFor();
    void controlsSitWhereDesigned_data();
    void controlsSitWhereDesigned();
    void onlyDesignedControlsAreShown();
    void hiddenListHoldsCategoriesInOrder();
    void textBoxIsReadOnlyAndWraps();
    void readingTextShowsFromItsFirstLine();
    void pictureBoxFitsItsBanner();
    void bannerIsDrawnForTheScreenItIsOn();
    void bannerShowsTheFocus();
    void bannerIsPaintedAFewTimesThenRests();
    void windowHasItsIconBeforeItIsShown();
    void focusStartsInTextBoxAndFollowsTabOrder();
    void tabChainHoldsTheFocusableControlsInOrder();
    void coloursInPaletteAndPixels();
    void optionOverlapsItsGroupLabel();
    void pickByMouseShowsGroupAndEntry_data();
    void pickByMouseShowsGroupAndEntry();
    void wholeButtonPicks_data();
    void wholeButtonPicks();
    void pressAndDragBehaveAsAButton_data();
    void pressAndDragBehaveAsAButton();
    void pickByKeyboardShowsGroupAndEntry();
    void pickingTheSelectedButtonAgainShowsTheSameLines();
    void resultKeepsCrLfAndShowsEmptyThirdLine();
    void typingLeavesTextUntouched();
    void textCanBeSelectedAndCopied();
    void fontHasEveryCharacterShown();
    void captionsFitTheirControls();
    void captionsStayReadable_data();
    void captionsStayReadable();
    void screenReaderSeesNamesAndRoles();
    void screenReaderReadsInReadingOrder();
    void screenReaderToggleActionPicks();
    void optionGroupsHoldTheirButtons();
    void headingsAreHeadingsToAScreenReader_data();
    void headingsAreHeadingsToAScreenReader();
    void announcementWaitsForTheFirstPick();
    void pickIsAnnouncedAfterItsButtonIsChecked_data();
    void pickIsAnnouncedAfterItsButtonIsChecked();
    void contextMenuSpeaksBulgarian();

private:
    template<typename T> T *control(const QString &name) const
    {
        auto *widget = m_form->findChild<T *>(name);
        if (!widget)
            qFatal("no control %s", qPrintable(name));
        return widget;
    }
    QRadioButton *option(int index) const
    {
        return control<QRadioButton>(QStringLiteral("Option1(%1)").arg(index));
    }
    TextBox *resultBox() const { return control<TextBox>(QStringLiteral("Text1(0)")); }

    StatusForm *m_form = nullptr;
};

void TestWindow::initTestCase()
{
    installToolkitTranslation(*QCoreApplication::instance());
}

void TestWindow::init()
{
    m_form = new StatusForm;
    m_form->show();
    // Placed with its frame, the window moves once more: each test starts after that, so that no
    // press meets the window on its way.
    // The message tells a window manager that has not framed or mapped the window yet from a
    // window that has all it needs but was not placed.
    QTRY_VERIFY2(m_form->isPlaced(), qPrintable(placementText(m_form)));
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form));
}

void TestWindow::cleanup()
{
    delete m_form;
    m_form = nullptr;
}

void TestWindow::windowIsFixedWithCloseButtonOnly()
{
    QCOMPARE(m_form->size(), QSize(461, 322));
    QCOMPARE(m_form->minimumSize(), QSize(461, 322));
    QCOMPARE(m_form->maximumSize(), QSize(461, 322));
    const Qt::WindowFlags flags = m_form->windowFlags();
    QVERIFY(m_form->isWindow());
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::Tool));
    QVERIFY(m_form->windowTitle().startsWith(QStringLiteral("www.iucnredlist.org  Биология")));
    const QRect screen = m_form->screen()->availableGeometry();
    if (screen.width() < m_form->width() || screen.height() < m_form->height()) {
        // Too big to centre: the title bar must stay on the screen.
        QVERIFY(screen.contains(m_form->frameGeometry().topLeft()));
        return;
    }
    // The frame is centred, title bar and all, once the window manager has framed the window.
    auto offCentre = [this, &screen] {
        const QPoint off = m_form->frameGeometry().center() - screen.center();
        return qMax(qAbs(off.x()), qAbs(off.y()));
    };
    QTRY_VERIFY2(offCentre() <= 1,
                 qPrintable(QStringLiteral("the frame %1x%2+%3+%4 is %5 px off the centre")
                                .arg(m_form->frameGeometry().width())
                                .arg(m_form->frameGeometry().height())
                                .arg(m_form->frameGeometry().x())
                                .arg(m_form->frameGeometry().y())
                                .arg(offCentre())));
}

// Placed once its frame is known, the window stays where the user then moves it.
void TestWindow::windowIsPlacedOnceWithItsFrame()
{
    QVERIFY(!m_form->windowHandle()->frameMargins().isNull());
    QVERIFY(m_form->property("placed").toBool());
    QSignalSpy placements(m_form, &StatusForm::placed);
    const QPoint moved = m_form->pos() + QPoint(-40, 30);
    m_form->move(moved);
    QTRY_COMPARE(m_form->pos(), moved);
    QVERIFY2(placements.isEmpty(),
             qPrintable(QStringLiteral("placed %1 more times").arg(placements.count())));
}

void TestWindow::runsAtTheScreenDensityAskedFor()
{
    // Runs at other densities say which they ask for, so that none passes at 1 by mistake.
    const double expected = qEnvironmentVariable("STATUSCODES_EXPECTED_RATIO", "1").toDouble();
    QCOMPARE(m_form->devicePixelRatio(), expected);
    QCOMPARE(m_form->grab().toImage().size(), (QSizeF(461, 322) * expected).toSize());
}

void TestWindow::controlsSitWhereDesigned_data()
{
    QTest::addColumn<QRect>("twips");
    const QList<Designed::Control> controls = Designed::controls();
    QCOMPARE(controls.size(), 15);
    for (const Designed::Control &designed : controls)
        QTest::newRow(qPrintable(designed.name)) << designed.twips;
}

void TestWindow::controlsSitWhereDesigned()
{
    QFETCH(QRect, twips);
    const QWidget *widget = control<QWidget>(QString::fromLatin1(QTest::currentDataTag()));
    QCOMPARE(widget->parentWidget(), m_form);
    QCOMPARE(widget->geometry(),
             QRect(twips.x() / 15, twips.y() / 15, twips.width() / 15, twips.height() / 15));
}

void TestWindow::onlyDesignedControlsAreShown()
{
    const auto children = m_form->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(children.size(), 15);
    for (const Designed::Control &designed : Designed::controls()) {
        const QWidget *widget = control<QWidget>(designed.name);
        QVERIFY2(widget->isVisible() == designed.shown,
                 qPrintable(designed.name
                            + (widget->isVisible() ? QLatin1String(" is shown")
                                                   : QLatin1String(" is hidden"))));
    }
}

void TestWindow::hiddenListHoldsCategoriesInOrder()
{
    const auto *list = control<ListBox>(QStringLiteral("List1(0)"));
    QCOMPARE(list->count(), 8);
    for (int i = 0; i < list->count(); ++i)
        QCOMPARE(list->entry(i), toQString(Status::categories[i].entry));
    // Never shown, it has made no view.
    QVERIFY(!list->findChild<QListWidget *>());
}

void TestWindow::textBoxIsReadOnlyAndWraps()
{
    for (const QString &name : {QStringLiteral("Text1(0)"), QStringLiteral("Text1(1)")}) {
        const auto *box = control<TextBox>(name);
        QVERIFY(box->isReadOnly());
        QVERIFY(box->textInteractionFlags().testFlag(Qt::TextSelectableByKeyboard));
        QVERIFY(box->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
        QVERIFY(!box->textInteractionFlags().testFlag(Qt::TextEditable));
        QCOMPARE(box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(box->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(box->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QCOMPARE(box->frameShadow(), QFrame::Sunken);
        QVERIFY(box->tabChangesFocus());
    }
}

void TestWindow::readingTextShowsFromItsFirstLine()
{
    TextBox *box = resultBox();
    QCOMPARE(box->text(), builtIn(QStringLiteral("reading-text.txt")));
    QCOMPARE(control<TextBox>(QStringLiteral("Text1(1)"))->text(),
             builtIn(QStringLiteral("quotation.txt")));
    QCOMPARE(box->document()->blockCount(), 16);
    QCOMPARE(box->verticalScrollBar()->value(), 0);
    QVERIFY(box->verticalScrollBar()->isVisible());
    QVERIFY(!box->horizontalScrollBar()->isVisible());
    QCOMPARE(box->cursorForPosition(QPoint(4, 4)).blockNumber(), 0);

    // Long lines wrap at the box's width, and the scroll bar reaches the last line.
    QVERIFY(box->document()->lineCount() > 16 + 10);
    box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    const QPoint bottom(4, box->viewport()->height() - 4);
    QVERIFY(box->cursorForPosition(bottom).blockNumber() >= 14);

    QTest::mouseClick(option(0), Qt::LeftButton, {}, QPoint(8, 9));
    QCOMPARE(box->text(), Designed::result(0));
    QCOMPARE(box->document()->blockCount(), 3);
}

void TestWindow::pictureBoxFitsItsBanner()
{
    const auto *picture = control<Banner>(QStringLiteral("Picture1"));
    const QPixmap banner = picture->shownPixmap();
    QCOMPARE(banner.deviceIndependentSize().toSize(), QSize(191, 29));
    QCOMPARE(picture->frameWidth(), 2);
    QCOMPARE(picture->geometry(), QRect(1800 / 15, 720 / 15, 191 + 4, 29 + 4));
    QVERIFY(picture->focusPolicy() & Qt::TabFocus);

    // Sharp on every screen: drawn from as many image pixels as the screen has device pixels,
    // and from the natural image where the screen has fewer.
    const qreal drawnRatio = qMax(1.0, m_form->devicePixelRatio());
    QCOMPARE(banner.devicePixelRatio(), drawnRatio);
    QCOMPARE(banner.width(), qRound(191 * drawnRatio));
    QCOMPARE(banner.height(), qRound(29 * drawnRatio));

    // Drawn unscaled from the top-left corner, just inside the border.
    const qreal ratio = m_form->devicePixelRatio();
    if (ratio != qFloor(ratio))
        return; // at a fractional density the border's device pixels do not fall on whole ones
    const QImage expected = banner.toImage();
    const QImage shot = m_form->grab(picture->geometry()).toImage();
    for (const QPoint &at : {QPoint(0, 0), QPoint(95, 14), QPoint(190, 28), QPoint(40, 5)}) {
        const QPoint device = at * ratio;
        QCOMPARE(colourName(shot.pixel(device + QPoint(2, 2) * ratio)),
                 colourName(expected.pixel(device)));
    }
}

// Drawn for the density of the screen the window is on, and drawn again when the window moves to a
// screen of another density and back: compared, device pixel for device pixel, with the image for
// that density. Runs where the window starts on a screen of
// density 1 and on one of 2, beside one of the other density.
void TestWindow::bannerIsDrawnForTheScreenItIsOn()
{
    QScreen *start = m_form->screen();
    QScreen *other = nullptr;
    for (QScreen *screen : QGuiApplication::screens())
        if (screen->devicePixelRatio() != start->devicePixelRatio())
            other = screen;
    const QList<qreal> ratios = {1, 2};
    if (!other || !ratios.contains(start->devicePixelRatio())
        || !ratios.contains(other->devicePixelRatio()))
        QSKIP("needs screens at densities 1 and 2 (tst_window_two_screens_*)");

    // How the banner, as the window draws itself at its density, differs from the image for that
    // density; empty where they are the same, device pixel for device pixel.
    auto bannerDifference = [this] {
        const QLabel *picture = control<QLabel>(QStringLiteral("Picture1"));
        const qreal ratio = m_form->devicePixelRatio();
        const QImage drawn = m_form->grab(QRect(picture->pos() + QPoint(2, 2), QSize(191, 29)))
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        const QImage designed =
            QImage(ratio == 1 ? QStringLiteral(":/banner.jpg") : QStringLiteral(":/banner@2x.jpg"))
                .convertToFormat(QImage::Format_RGB32);
        if (drawn.size() != designed.size())
            return QStringLiteral("drawn %1x%2, designed %3x%4")
                .arg(drawn.width())
                .arg(drawn.height())
                .arg(designed.width())
                .arg(designed.height());
        int differing = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                differing += drawn.pixel(x, y) != designed.pixel(x, y);
        return differing == 0 ? QString()
                              : QStringLiteral("%1 of the %2 device pixels at ratio %3 differ")
                                    .arg(differing)
                                    .arg(drawn.width() * drawn.height())
                                    .arg(ratio);
    };
    auto moveTo = [this](QScreen *screen) {
        m_form->move(screen->geometry().topLeft() + QPoint(40, 40));
        QTRY_COMPARE(m_form->screen(), screen);
        // Qt 6.8 hands the window its new screen's ratio in an event of its own, after the
        // screen.
        QTRY_COMPARE(m_form->devicePixelRatio(), screen->devicePixelRatio());
    };
    QTRY_VERIFY2(bannerDifference().isEmpty(), qPrintable(bannerDifference()));
    moveTo(other);
    QTRY_VERIFY2(bannerDifference().isEmpty(), qPrintable(bannerDifference()));
    moveTo(start);
    QTRY_VERIFY2(bannerDifference().isEmpty(), qPrintable(bannerDifference()));
}

// While the banner has the keyboard focus the style's focus mark runs round the image, just
// inside its border; the mark goes with the focus.
void TestWindow::bannerShowsTheFocus()
{
    const auto *picture = control<QLabel>(QStringLiteral("Picture1"));
    const QRect area = picture->geometry();
    const QImage unfocused = m_form->grab(area).toImage();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), picture);
    const QImage focused = m_form->grab(area).toImage();

    // The image's outermost ring of pixels, in device pixels.
    const qreal ratio = focused.devicePixelRatio();
    const QRect image(QPoint(qCeil(2 * ratio), qCeil(2 * ratio)),
                      QPoint(qFloor(193 * ratio) - 1, qFloor(31 * ratio) - 1));
    int ring = 0;
    int marked = 0;
    for (int y = image.top(); y <= image.bottom(); ++y) {
        for (int x = image.left(); x <= image.right(); ++x) {
            if (y != image.top() && y != image.bottom() && x != image.left() && x != image.right())
                continue;
            ++ring;
            marked += qAbs(qGray(focused.pixel(x, y)) - qGray(unfocused.pixel(x, y))) >= 24;
        }
    }
    QVERIFY2(marked * 10 >= ring * 4,
             qPrintable(QStringLiteral("%1 of the %2 pixels round the image mark the focus")
                            .arg(marked)
                            .arg(ring)));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget() != picture);
    QCOMPARE(m_form->grab(area).toImage(), unfocused);
}

// Once the window is shown the banner is painted a few times and then no more until something
// changes, at any density: an image chosen anew on each paint would ask for paints for ever.
void TestWindow::bannerIsPaintedAFewTimesThenRests()
{
    StatusForm form;
    PaintCounter counter;
    form.findChild<Banner *>(QStringLiteral("Picture1"))->installEventFilter(&counter);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTest::qWait(300);
    const int shown = counter.paints;
    QVERIFY2(shown >= 1 && shown <= 3,
             qPrintable(QStringLiteral("painted %1 times as the window was shown").arg(shown)));
    QTest::qWait(300);
    QVERIFY2(counter.paints == shown,
             qPrintable(QStringLiteral("painted %1 more times with nothing changed")
                            .arg(counter.paints - shown)));
}

// The icon is the window's from the moment it is built, so that a window started minimised,
// and never painted, has it too; it offers the sizes desktops show, each from its own drawing.
void TestWindow::windowHasItsIconBeforeItIsShown()
{
    const StatusForm unshown;
    const QIcon icon = unshown.windowIcon();
    QVERIFY(!icon.isNull());
    QList<QSize> sizes = icon.availableSizes();
    std::sort(sizes.begin(), sizes.end(),
              [](const QSize &a, const QSize &b) { return a.width() < b.width(); });
    QCOMPARE(sizes, QList<QSize>({QSize(16, 16), QSize(32, 32), QSize(48, 48)}));
    const QString drawings[] = {QStringLiteral(":/icons/statusicon-16.png"),
                                QStringLiteral(":/statusicon.ico"),
                                QStringLiteral(":/icons/statusicon-48.png")};
    // A pixmap holds premultiplied pixels, and how a half-transparent pixel rounds on its way back
    // depends on the processor's instructions that Qt picks: the drawings are compared as the
    // pixmap holds them.
    for (const QString &drawing : drawings) {
        const QImage expected =
            QImage(drawing).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(icon.pixmap(expected.size(), 1.0)
                     .toImage()
                     .convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 expected);
    }
}

void TestWindow::focusStartsInTextBoxAndFollowsTabOrder()
{
    TextBox *box = resultBox();
    QCOMPARE(QApplication::focusWidget(), box);
    QCOMPARE(box->textCursor().position(), 0);
    QVERIFY(!box->textCursor().hasSelection());

    // The option buttons are one tab stop, entered at the picked button, or at the first one
    // while none is picked; arrow keys move within them.
    auto tabChain = [] {
        QStringList chain;
        for (int step = 0; step < 4; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            chain << QApplication::focusWidget()->objectName();
        }
        return chain;
    };
    QCOMPARE(tabChain(), QStringList({"Picture1", "Option1(0)", "Text1(0)", "Picture1"}));

    QTest::mouseClick(option(4), Qt::LeftButton, {}, QPoint(8, 9));
    resultBox()->setFocus();
    QCOMPARE(tabChain(), QStringList({"Picture1", "Option1(4)", "Text1(0)", "Picture1"}));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Text1(0)"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Option1(4)"));
}

// The controls that take the focus, in the designed order from the window on, so that the lowest
// tab index comes first; the labels and the hidden controls stand outside it.
void TestWindow::tabChainHoldsTheFocusableControlsInOrder()
{
    QStringList chain;
    QWidget *next = m_form;
    do {
        next = next->nextInFocusChain();
        if (next->parentWidget() == m_form && next->isVisible()
            && (next->focusPolicy() & Qt::TabFocus))
            chain << next->objectName();
    } while (next != m_form);
    QCOMPARE(chain,
             QStringList({"Text1(0)", "Picture1", "Option1(0)", "Option1(1)", "Option1(2)",
                          "Option1(3)", "Option1(4)", "Option1(5)", "Option1(6)"}));
}

void TestWindow::coloursInPaletteAndPixels()
{
    const QImage shot = m_form->grab().toImage();

    QCOMPARE(m_form->palette().color(QPalette::Window), QColor(0xC0C0FF));
    QCOMPARE(colourAt(shot, QPoint(10, 60)), QStringLiteral("#c0c0ff"));
    QCOMPARE(colourAt(shot, QPoint(455, 180)), QStringLiteral("#c0c0ff"));

    for (int i = 0; i < 4; ++i) {
        const auto *label = control<QLabel>(QStringLiteral("Label1(%1)").arg(i));
        QCOMPARE(label->palette().color(QPalette::Window), QColor(0xFFC080));
        QCOMPARE(label->alignment(), Qt::AlignHCenter | Qt::AlignTop);
        QCOMPARE(label->frameShape(), QFrame::NoFrame);
        const QRect area = label->geometry();
        // Left edge and bottom row are clear of the centred caption.
        QCOMPARE(colourAt(shot, QPoint(area.left() + 1, area.top() + 1)),
                 QStringLiteral("#ffc080"));
        QCOMPARE(colourAt(shot, QPoint(area.left() + 2, area.bottom() - 1)),
                 QStringLiteral("#ffc080"));
    }

    for (int i = 0; i < 7; ++i) {
        const QRadioButton *button = option(i);
        const Status::Rgb rgb = Status::codes[i].colour;
        const QColor designed(rgb.red, rgb.green, rgb.blue);
        QCOMPARE(button->palette().color(button->backgroundRole()), designed);
        const QRect area = button->geometry();
        for (const QPoint &corner :
             {area.topLeft(), area.topRight(), area.bottomLeft(), area.bottomRight()})
            QVERIFY2(colourAt(shot, corner) == designed.name(),
                     qPrintable(QStringLiteral("%1 at %2,%3 is %4, not %5")
                                    .arg(button->objectName())
                                    .arg(corner.x())
                                    .arg(corner.y())
                                    .arg(colourAt(shot, corner), designed.name())));
    }
}

void TestWindow::optionOverlapsItsGroupLabel()
{
    const QImage shot = m_form->grab().toImage();
    // The bottom pixel row of each group label is the top row of the first button below it.
    const int columns[] = {0, 2, 5};
    for (int first : columns) {
        const QRadioButton *button = option(first);
        const QRect label =
            control<QLabel>(QStringLiteral("Label1(%1)").arg(Status::codes[first].groupLabel))
                ->geometry();
        QCOMPARE(label.bottom(), button->geometry().top());
        const Status::Rgb rgb = Status::codes[first].colour;
        const int row = label.bottom();
        for (int x = button->geometry().left(); x <= button->geometry().right(); ++x)
            QCOMPARE(colourAt(shot, QPoint(x, row)), QColor(rgb.red, rgb.green, rgb.blue).name());
        QCOMPARE(colourAt(shot, QPoint(button->geometry().right() + 1, row)),
                 QStringLiteral("#ffc080"));
    }
}

void TestWindow::pickByMouseShowsGroupAndEntry_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < 7; ++i)
        QTest::newRow(qPrintable(toQString(Status::codes[i].caption))) << i;
}

void TestWindow::pickByMouseShowsGroupAndEntry()
{
    QFETCH(int, index);
    // Start from another pick so that the click must clear it.
    QTest::mouseClick(option((index + 3) % 7), Qt::LeftButton, {}, QPoint(8, 9));
    QTest::mouseClick(option(index), Qt::LeftButton, {}, QPoint(8, 9));

    QCOMPARE(resultBox()->text(), Designed::result(index));
    for (int i = 0; i < 7; ++i)
        QCOMPARE(option(i)->isChecked(), i == index);
}

// Every pixel of a button's coloured rectangle picks it, as a click anywhere on a classic option
// button does: its corners (the top ones lie over the bottom row of its group label), the strip
// at its right edge, its caption and its round button. Clicks go to the window, which passes them
// to the control on top at that point.
void TestWindow::wholeButtonPicks_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("where");
    for (int i = 0; i < 7; ++i)
        for (const char *where :
             {"top-left", "top-right", "bottom-left", "bottom-right", "right edge",
              "3 px inside the right edge", "caption", "round button"})
            QTest::addRow("%s %s", qPrintable(toQString(Status::codes[i].caption)), where)
                << i << QString::fromLatin1(where);
}

void TestWindow::wholeButtonPicks()
{
    QFETCH(int, index);
    QFETCH(QString, where);
    QRadioButton *button = option(index);
    QStyleOptionButton styled;
    styled.initFrom(button);
    styled.text = button->text();
    const QRect inside = button->rect();
    const QPoint point = where == QLatin1String("top-left") ? inside.topLeft()
        : where == QLatin1String("top-right")               ? inside.topRight()
        : where == QLatin1String("bottom-left")             ? inside.bottomLeft()
        : where == QLatin1String("bottom-right")            ? inside.bottomRight()
        : where == QLatin1String("right edge") ? QPoint(inside.right(), inside.center().y())
        : where == QLatin1String("3 px inside the right edge")
        ? QPoint(inside.right() - 3, inside.center().y())
        : where == QLatin1String("caption")
        ? button->style()->subElementRect(QStyle::SE_RadioButtonContents, &styled, button).center()
        : button->style()
              ->subElementRect(QStyle::SE_RadioButtonIndicator, &styled, button)
              .center();
    QVERIFY(inside.contains(point));

    const int other = (index + 3) % 7;
    option(other)->click();
    const QPoint atWindow = button->mapTo(m_form, point);
    QCOMPARE(m_form->childAt(atWindow), button);
    QTest::mouseClick(m_form->windowHandle(), Qt::LeftButton, {}, atWindow);
    QVERIFY2(button->isChecked(),
             qPrintable(QStringLiteral("a click at %1,%2 of %3 picked nothing")
                            .arg(point.x())
                            .arg(point.y())
                            .arg(button->objectName())));
    QVERIFY(!option(other)->isChecked());
    QCOMPARE(resultBox()->text(), Designed::result(index));
}

// Pressed, the button shows it is down while the pointer stays on it; dragged off, it lets go;
// it picks only when the press is released on it.
void TestWindow::pressAndDragBehaveAsAButton_data()
{
    QTest::addColumn<QPoint>("pressAt");
    QTest::addColumn<QPoint>("dragTo");
    QTest::addColumn<QPoint>("releaseAt");
    QTest::addColumn<bool>("downWhileDragged");
    QTest::addColumn<bool>("picks");
    // Points in EX's coordinates; EX is 57 by 19 pixels.
    QTest::newRow("released where pressed, at the right edge")
        << QPoint(54, 9) << QPoint(54, 9) << QPoint(54, 9) << true << true;
    QTest::newRow("dragged across it and released on it")
        << QPoint(55, 2) << QPoint(1, 17) << QPoint(1, 17) << true << true;
    QTest::newRow("dragged off and released beside it")
        << QPoint(54, 9) << QPoint(70, 9) << QPoint(70, 9) << false << false;
    QTest::newRow("dragged off below and released there")
        << QPoint(30, 18) << QPoint(30, 40) << QPoint(30, 40) << false << false;
    QTest::newRow("dragged off and back, released on it")
        << QPoint(54, 9) << QPoint(70, 9) << QPoint(50, 4) << false << true;
    QTest::newRow("pressed beside it, released on it")
        << QPoint(62, 9) << QPoint(54, 9) << QPoint(54, 9) << false << false;
}

void TestWindow::pressAndDragBehaveAsAButton()
{
    QFETCH(QPoint, pressAt);
    QFETCH(QPoint, dragTo);
    QFETCH(QPoint, releaseAt);
    QFETCH(bool, downWhileDragged);
    QFETCH(bool, picks);
    QRadioButton *button = option(0);
    QWindow *window = m_form->windowHandle();
    const QString before = resultBox()->text();
    auto at = [&](const QPoint &point) { return button->mapTo(m_form, point); };

    QTest::mousePress(window, Qt::LeftButton, {}, at(pressAt));
    QCOMPARE(button->isDown(), button->rect().contains(pressAt));
    QTest::mouseMove(window, at(dragTo));
    QCOMPARE(button->isDown(), downWhileDragged);
    QTest::mouseMove(window, at(releaseAt));
    QTest::mouseRelease(window, Qt::LeftButton, {}, at(releaseAt));
    QVERIFY(!button->isDown());
    QCOMPARE(m_form->findChild<QButtonGroup *>()->checkedId(), picks ? 0 : -1);
    QCOMPARE(resultBox()->text(), picks ? Designed::result(0) : before);
}

void TestWindow::pickByKeyboardShowsGroupAndEntry()
{
    // Space picks the focused button; an arrow key moves the pick within the group.
    option(2)->setFocus();
    QTest::keyClick(option(2), Qt::Key_Space);
    QCOMPARE(resultBox()->text(), Designed::result(2));
    QTest::keyClick(option(2), Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), option(3));
    QVERIFY(option(3)->isChecked());
    QCOMPARE(resultBox()->text(), Designed::result(3));
    QTest::keyClick(option(3), Qt::Key_Down);
    QTest::keyClick(option(4), Qt::Key_Up);
    QVERIFY(option(3)->isChecked());
    QCOMPARE(resultBox()->text(), Designed::result(3));
    QTest::keyClick(option(3), Qt::Key_Right);
    QCOMPARE(QApplication::focusWidget(), option(6));
    QCOMPARE(resultBox()->text(), Designed::result(6));
    QCOMPARE(m_form->findChild<QButtonGroup *>()->checkedId(), 6);
}

void TestWindow::pickingTheSelectedButtonAgainShowsTheSameLines()
{
    QTest::mouseClick(option(3), Qt::LeftButton, {}, QPoint(8, 9));
    QTest::mouseClick(option(3), Qt::LeftButton, {}, QPoint(8, 9));
    QVERIFY(option(3)->isChecked());
    QCOMPARE(resultBox()->text(), Designed::result(3));
    option(3)->setFocus();
    QTest::keyClick(option(3), Qt::Key_Space);
    QCOMPARE(resultBox()->text(), Designed::result(3));
}

void TestWindow::resultKeepsCrLfAndShowsEmptyThirdLine()
{
    QTest::mouseClick(option(3), Qt::LeftButton, {}, QPoint(8, 9));
    TextBox *box = resultBox();
    QCOMPARE(box->text(), QStringLiteral(" Застрашен\r\nЗастрашен (EN/Endangered) \r\n"));
    const QTextDocument *shown = box->document();
    QCOMPARE(shown->blockCount(), 3);
    QCOMPARE(shown->findBlockByNumber(0).text(), QStringLiteral(" Застрашен"));
    QCOMPARE(shown->findBlockByNumber(1).text(), QStringLiteral("Застрашен (EN/Endangered) "));
    QCOMPARE(shown->findBlockByNumber(2).text(), QString());
    QCOMPARE(box->textCursor().position(), 0);
    QVERIFY(!box->document()->isUndoAvailable());
}

void TestWindow::typingLeavesTextUntouched()
{
    QTest::mouseClick(option(5), Qt::LeftButton, {}, QPoint(8, 9));
    TextBox *box = resultBox();
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("abc"));
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(box->text(), Designed::result(5));
    QCOMPARE(box->toPlainText(), QString(Designed::result(5)).replace(crLf, QStringLiteral("\n")));
}

void TestWindow::textCanBeSelectedAndCopied()
{
    QTest::mouseClick(option(0), Qt::LeftButton, {}, QPoint(8, 9));
    TextBox *box = resultBox();
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), box->toPlainText());
    QTest::keyClick(box, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_End, Qt::ShiftModifier);
    QCOMPARE(box->textCursor().selectedText(), QStringLiteral(" Изчезнал"));
    QCOMPARE(box->text(), Designed::result(0));
}

void TestWindow::fontHasEveryCharacterShown()
{
    QString shown = m_form->windowTitle();
    for (const QWidget *child : m_form->findChildren<QWidget *>()) {
        // One font throughout; only a caption too wide for its box may be narrowed.
        QCOMPARE(child->font().family(), m_form->font().family());
        QCOMPARE(child->font().pointSize(), m_form->font().pointSize());
        QCOMPARE(child->font().weight(), m_form->font().weight());
        if (const auto *label = qobject_cast<const QLabel *>(child))
            shown += label->text();
        else if (const auto *button = qobject_cast<const QAbstractButton *>(child))
            shown += button->text();
    }
    for (const Status::StatusCategory &category : Status::categories)
        shown += toQString(category.entry);

    // Times New Roman, or where it is missing a metric-compatible stand-in by its own name.
    const QFont font = m_form->font();
    const QStringList designed = {QStringLiteral("Times New Roman"), QStringLiteral("Tinos"),
                                  QStringLiteral("Liberation Serif")};
    QVERIFY2(designed.contains(font.family()), qPrintable(font.family()));
    QCOMPARE(font.pointSize(), 12);
    QCOMPARE(font.weight(), QFont::Normal);
    QVERIFY(!font.italic() && !font.underline() && !font.strikeOut());

    const QFontInfo resolved(font);
    qInfo("Times New Roman resolves to %s", qPrintable(resolved.family()));
    // Liberation Serif, Times New Roman's metric-compatible stand-in, unless a test hides it.
    const QString expected = qEnvironmentVariable("STATUSCODES_EXPECTED_FONT", "Liberation Serif");
    QCOMPARE(resolved.family(), expected);
    const QFontMetrics metrics(font);
    QString missing;
    for (const QChar c : std::as_const(shown))
        if (!metrics.inFont(c) && !missing.contains(c))
            missing += c;
    QVERIFY2(missing.isEmpty(),
             qPrintable(resolved.family() + QStringLiteral(" lacks ") + missing));
}

void TestWindow::captionsFitTheirControls()
{
    for (int i = 0; i < 4; ++i) {
        const auto *label = control<QLabel>(QStringLiteral("Label1(%1)").arg(i));
        const QRect room = label->contentsRect();
        const QRect needed =
            QFontMetrics(label->font()).boundingRect(room, int(label->alignment()), label->text());
        QVERIFY2(room.contains(needed),
                 qPrintable(QStringLiteral("%1 needs %2x%3, has %4x%5")
                                .arg(label->objectName())
                                .arg(needed.width())
                                .arg(needed.height())
                                .arg(room.width())
                                .arg(room.height())));
    }
    for (int i = 0; i < 7; ++i) {
        const QRadioButton *button = option(i);
        // The style's own measure of the round button, the gap and the caption.
        QStyleOptionButton styled;
        styled.initFrom(button);
        styled.text = button->text();
        const QRect room =
            button->style()->subElementRect(QStyle::SE_RadioButtonContents, &styled, button);
        const QRect needed = button->fontMetrics().boundingRect(
            room, Qt::AlignLeft | Qt::AlignVCenter, button->text());
        QVERIFY2(room.contains(needed) && room.right() < button->width()
                     && room.bottom() < button->height(),
                 qPrintable(QStringLiteral("%1 needs %2x%3, has %4x%5")
                                .arg(button->objectName())
                                .arg(needed.width())
                                .arg(needed.height())
                                .arg(room.width())
                                .arg(room.height())));
    }
}

void TestWindow::captionsStayReadable_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<bool>("afterStart");
    QTest::newRow("light desktop") << false << false;
    QTest::newRow("dark desktop") << true << false;
    QTest::newRow("desktop turns dark") << true << true;
}

void TestWindow::captionsStayReadable()
{
    QFETCH(bool, dark);
    QFETCH(bool, afterStart);

    const QPalette original = QApplication::palette();
    const auto restore = qScopeGuard([&original] { QApplication::setPalette(original); });
    if (dark) {
        QPalette palette;
        palette.setColor(QPalette::Window, QColor(0x2B, 0x2B, 0x2B));
        palette.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
        palette.setColor(QPalette::Base, QColor(0x1E, 0x1E, 0x1E));
        palette.setColor(QPalette::Text, QColor(0xF0, 0xF0, 0xF0));
        palette.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
        palette.setColor(QPalette::ButtonText, QColor(0xFA, 0xFA, 0xFA));
        if (!afterStart)
            cleanup();
        QApplication::setPalette(palette);
        // Windows hear of the change through the event loop.
        QCoreApplication::processEvents();
        if (!afterStart)
            init();
    }
    const QPalette system = QApplication::palette();
    const QImage shot = m_form->grab().toImage();

    QList<QWidget *> captions;
    for (int i = 0; i < 4; ++i)
        captions << control<QLabel>(QStringLiteral("Label1(%1)").arg(i));
    for (int i = 0; i < 7; ++i)
        captions << option(i);
    for (QWidget *caption : std::as_const(captions)) {
        const QColor background = caption->palette().color(caption->backgroundRole());
        const QColor text = caption->palette().color(QPalette::WindowText);
        // The desktop's button-text colour where it reads at 4.5 to 1 or better, else black.
        const QColor preferred = system.color(QPalette::ButtonText);
        const QColor expected =
            contrastRatio(preferred, background) >= 4.5 ? preferred : QColor(Qt::black);
        QVERIFY2(text == expected,
                 qPrintable(QStringLiteral("%1: %2 on %3, expected %4")
                                .arg(caption->objectName(), text.name(), background.name(),
                                     expected.name())));
        // On screen, the caption's letters stand out from its background.
        double strongest = 1;
        const QRect area = caption->geometry();
        const qreal ratio = shot.devicePixelRatio();
        for (int y = qCeil(area.top() * ratio); y < qFloor((area.bottom() + 1) * ratio); ++y)
            for (int x = qCeil(area.left() * ratio); x < qFloor((area.right() + 1) * ratio); ++x)
                strongest = qMax(strongest, contrastRatio(shot.pixelColor(x, y), background));
        const double wanted = qMin(4.5, 0.9 * contrastRatio(text, background));
        QVERIFY2(strongest >= wanted,
                 qPrintable(QStringLiteral("%1: letters at %2 to 1")
                                .arg(caption->objectName())
                                .arg(strongest)));
    }

    // The text boxes keep the desktop's own colours.
    for (const QString &name : {QStringLiteral("Text1(0)"), QStringLiteral("Text1(1)")}) {
        const auto *box = control<TextBox>(name);
        QCOMPARE(box->palette().color(QPalette::Text), system.color(QPalette::Text));
        QCOMPARE(box->palette().color(QPalette::Base), system.color(QPalette::Base));
    }
    QCOMPARE(colourAt(shot, resultBox()->geometry().center()), system.color(QPalette::Base).name());
}

void TestWindow::screenReaderSeesNamesAndRoles()
{
    auto interface = [](QObject *object) { return QAccessible::queryAccessibleInterface(object); };
    QCOMPARE(interface(m_form)->role(), QAccessible::Window);
    QCOMPARE(interface(m_form)->text(QAccessible::Name), m_form->windowTitle());

    const QAccessibleInterface *box = interface(resultBox());
    QCOMPARE(box->role(), QAccessible::EditableText);
    QCOMPARE(box->text(QAccessible::Name), QStringLiteral("Текст и резултат от избора"));
    QVERIFY(box->state().readOnly);
    QVERIFY(box->state().multiLine);

    const QAccessibleInterface *picture = interface(control<QLabel>(QStringLiteral("Picture1")));
    QCOMPARE(picture->role(), QAccessible::Graphic);
    QCOMPARE(picture->text(QAccessible::Name), QStringLiteral("Скала на природозащитния статус"));
    QVERIFY(picture->text(QAccessible::Description).contains(QStringLiteral("EN")));

    for (int i = 0; i < 7; ++i) {
        const QAccessibleInterface *button = interface(option(i));
        QCOMPARE(button->role(), QAccessible::RadioButton);
        QCOMPARE(button->text(QAccessible::Name), toQString(Status::codes[i].caption));
        QCOMPARE(button->text(QAccessible::Description),
                 toQString(Status::categories[i].entry).trimmed());
    }
    QCOMPARE(interface(option(3))->text(QAccessible::Description),
             QStringLiteral("Застрашен (EN/Endangered)"));
}

// A screen reader reads the window's children in the order of its accessibility tree: the
// heading, the banner, each group heading followed by its group of buttons, then the text box.
// The hidden controls come last, and say that they are not shown, and after them the
// announcement of a pick, not shown before the first pick.
void TestWindow::screenReaderReadsInReadingOrder()
{
    const QAccessibleInterface *form = QAccessible::queryAccessibleInterface(m_form);
    QStringList shown;
    QStringList hidden;
    for (int i = 0; i < form->childCount(); ++i) {
        const QAccessibleInterface *child = form->child(i);
        QCOMPARE(form->indexOfChild(child), i);
        (child->state().invisible ? hidden : shown)
            << (child->role() == QAccessible::Grouping
                    ? u'{' + child->text(QAccessible::Name) + u'}'
                    : child->object()->objectName());
    }
    QCOMPARE(shown,
             QStringList({"Label1(0)", "Picture1", "Label1(1)", "{Изчезнал}", "Label1(2)",
                          "{Застрашен}", "Label1(3)", "{Незастрашен}", "Text1(0)"}));
    QCOMPARE(hidden, QStringList({"Text1(1)", "List1(0)", "announcement"}));
}

void TestWindow::screenReaderToggleActionPicks()
{
    for (int i : {5, 1, 3}) {
        QAccessibleActionInterface *actions =
            QAccessible::queryAccessibleInterface(option(i))->actionInterface();
        QVERIFY(actions);
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));
        actions->doAction(QAccessibleActionInterface::toggleAction());
        QVERIFY(option(i)->isChecked());
        QCOMPARE(resultBox()->text(), Designed::result(i));
    }
    // Toggling the picked button again leaves it picked: a group always keeps one.
    QAccessible::queryAccessibleInterface(option(3))->actionInterface()->doAction(
        QAccessibleActionInterface::toggleAction());
    QVERIFY(option(3)->isChecked());
    QCOMPARE(resultBox()->text(), Designed::result(3));
}

// Each group of buttons stands in the window's reading order after its heading, named by the
// heading's words, and holds exactly its buttons in tab order, each of which has the group as
// its parent and is still a radio button that a screen reader's toggle picks.
void TestWindow::optionGroupsHoldTheirButtons()
{
    const QAccessibleInterface *form = QAccessible::queryAccessibleInterface(m_form);
    QStringList tree;
    for (int i = 0; i < form->childCount(); ++i) {
        QAccessibleInterface *child = form->child(i);
        QCOMPARE(form->indexOfChild(child), i);
        QCOMPARE(child->parent(), form);
        if (child->state().invisible)
            continue;
        if (child->role() != QAccessible::Grouping) {
            tree << child->object()->objectName();
            continue;
        }
        QStringList members;
        QRect united;
        for (int j = 0; j < child->childCount(); ++j) {
            QAccessibleInterface *button = child->child(j);
            QCOMPARE(child->indexOfChild(button), j);
            QCOMPARE(button->parent(), child);
            QCOMPARE(button->role(), QAccessible::RadioButton);
            QVERIFY(button->state().checkable);
            members << button->object()->objectName();
            united |= button->rect();
        }
        QCOMPARE(child->rect(), united);
        tree << child->text(QAccessible::Name) + u'{' + members.join(u' ') + u'}';
    }
    QCOMPARE(tree,
             QStringList({"Label1(0)", "Picture1", "Label1(1)", "Изчезнал{Option1(0) Option1(1)}",
                          "Label1(2)", "Застрашен{Option1(2) Option1(3) Option1(4)}", "Label1(3)",
                          "Незастрашен{Option1(5) Option1(6)}", "Text1(0)"}));

    QAccessibleInterface *en = QAccessible::queryAccessibleInterface(option(3));
    QCOMPARE(en->text(QAccessible::Name), QStringLiteral("EN"));
    QCOMPARE(en->text(QAccessible::Description), QStringLiteral("Застрашен (EN/Endangered)"));
    QCOMPARE(en->rect(), QRect(option(3)->mapToGlobal(QPoint(0, 0)), option(3)->size()));
    en->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QVERIFY(option(3)->isChecked());
    QVERIFY(en->state().checked);
    QCOMPARE(resultBox()->text(), Designed::result(3));
}

// The heading and the group headings are headings to a screen reader, named by their captions
// with their blanks, at the page's levels, and still labels that draw as before. Qt 6.8 tells the
// level as the heading's attribute; the project's Qt 6.4 for Windows reads the label's property.
void TestWindow::headingsAreHeadingsToAScreenReader_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("level");
    QTest::newRow("the window's") << "Label1(0)"
                                  << "Кодове природозащитен статут" << 1;
    QTest::newRow("Изчезнал") << "Label1(1)"
                              << " Изчезнал" << 2;
    QTest::newRow("Застрашен") << "Label1(2)"
                               << " Застрашен" << 2;
    QTest::newRow("Незастрашен") << "Label1(3)"
                                 << " Незастрашен" << 2;
}

void TestWindow::headingsAreHeadingsToAScreenReader()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(int, level);
    auto *label = control<QLabel>(name);
    QCOMPARE(label->text(), caption);
    QAccessibleInterface *heading = QAccessible::queryAccessibleInterface(label);
    QCOMPARE(heading->role(), QAccessible::Heading);
    QCOMPARE(heading->text(QAccessible::Name), caption);
    QVERIFY(!heading->state().invisible);
    QVERIFY(!heading->state().focusable);
    QCOMPARE(heading->rect(), QRect(label->mapToGlobal(QPoint(0, 0)), label->size()));
    QCOMPARE(label->property("headingLevel"), QVariant(level));
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAttributesInterface *attributes = heading->attributesInterface();
    QVERIFY(attributes);
    QCOMPARE(attributes->attributeKeys(),
             QList<QAccessible::Attribute> {QAccessible::Attribute::Level});
    QCOMPARE(attributes->attributeValue(QAccessible::Attribute::Level), QVariant(level));
#endif
}

// The announcement of a pick is the form's last accessible child, a notification.
const QAccessibleInterface *announcementOf(QWidget *form)
{
    const QAccessibleInterface *window = QAccessible::queryAccessibleInterface(form);
    return window->child(window->childCount() - 1);
}

// Nothing is announced while the window opens, nor until a code is picked: the announcement is
// in the tree, hidden and empty.
void TestWindow::announcementWaitsForTheFirstPick()
{
    QTest::keyClick(m_form, Qt::Key_Tab);
    QTest::keyClick(m_form, Qt::Key_Tab);
    QCoreApplication::processEvents();
    const QAccessibleInterface *window = QAccessible::queryAccessibleInterface(m_form);
    const QAccessibleInterface *announcement = announcementOf(m_form);
    QCOMPARE(announcement->role(), QAccessible::Notification);
    QCOMPARE(announcement->parent()->object(), m_form);
    QCOMPARE(window->indexOfChild(announcement), window->childCount() - 1);
    QVERIFY(announcement->state().invisible);
    QCOMPARE(announcement->text(QAccessible::Name), QString());
    QCOMPARE(announcement->text(QAccessible::Description), QString());
}

// After a pick the announcement appears with the result, whichever way the pick was made, with
// the focus where it was. It appears only once the event loop is back, after the button has
// told that it is checked, so that a screen reader says "checked" first. A pick of the button
// already picked leaves it as it was.
void TestWindow::pickIsAnnouncedAfterItsButtonIsChecked_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("picked");
    QTest::newRow("Space on EN") << -1 << "Space on EN"
                                 << "Option1(3)" << 3;
    QTest::newRow("a click on EN") << -1 << "click on EN"
                                   << "Option1(3)" << 3;
    QTest::newRow("a screen reader's toggle of EN, the focus in the box") << -1 << "toggle EN"
                                                                          << "Text1(0)" << 3;
    QTest::newRow("Down from the picked CR") << 2 << "Down"
                                             << "Option1(3)" << 3;
    QTest::newRow("Left from the picked CR to EX, in another group") << 2 << "Left"
                                                                     << "Option1(0)" << 0;
    QTest::newRow("Space on the picked EN") << 3 << "Space on EN"
                                            << "Option1(3)" << 3;
}

void TestWindow::pickIsAnnouncedAfterItsButtonIsChecked()
{
    QFETCH(int, before);
    QFETCH(QString, how);
    QFETCH(QString, focus);
    QFETCH(int, picked);
    if (before >= 0) {
        option(before)->setFocus();
        QTest::keyClick(option(before), Qt::Key_Space);
        QCoreApplication::processEvents();
    }
    if (how == QLatin1String("Space on EN")) {
        option(3)->setFocus();
        QTest::keyClick(option(3), Qt::Key_Space);
    } else if (how == QLatin1String("click on EN")) {
        QTest::mouseClick(option(3), Qt::LeftButton, {}, QPoint(40, 9));
    } else if (how == QLatin1String("toggle EN")) {
        QAccessible::queryAccessibleInterface(option(3))->actionInterface()->doAction(
            QAccessibleActionInterface::toggleAction());
    } else {
        QTest::keyClick(QApplication::focusWidget(),
                        how == QLatin1String("Down") ? Qt::Key_Down : Qt::Key_Left);
    }
    const QAccessibleInterface *announcement = announcementOf(m_form);
    QCOMPARE(announcement->state().invisible, before != picked);
    QCoreApplication::processEvents();
    QVERIFY(!announcement->state().invisible);
    const QStringList lines = Designed::result(picked).split(crLf);
    QCOMPARE(announcement->text(QAccessible::Name), lines[0]);
    QCOMPARE(announcement->text(QAccessible::Description), lines[1]);
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
}

void TestWindow::contextMenuSpeaksBulgarian()
{
    TextBox *box = resultBox();
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20),
                            box->viewport()->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(box->viewport(), &event);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QStringList items;
    for (const QAction *action : menu->actions())
        if (!action->isSeparator())
            items << action->text().remove(u'&').section(u'\t', 0, 0);
    menu->close();

    qInfo("context menu: %s", qPrintable(items.join(QStringLiteral(" | "))));
    QVERIFY2(items.contains(QStringLiteral("Копиране")), qPrintable(items.join(u',')));
    QVERIFY2(items.contains(QStringLiteral("Избиране на всичко")), qPrintable(items.join(u',')));
}

QTEST_MAIN(TestWindow)
#include "tst_window.moc"
