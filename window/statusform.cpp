// Builds the window from the control table and the status tables, answers the pick handler
// from its controls, and wires the pick of an option button to the handler.
#include "statusform.h"

#include "banner.h"
#include "builtinimage.h"
#include "captioncolour.h"
#include "controltable.h"
#include "headinglabel.h"
#include "listbox.h"
#include "optionbutton.h"
#include "optiongroup.h"
#include "pickannouncement.h"
#include "qttables.h"
#include "selection.h"
#include "statustables.h"
#include "textbox.h"

#include <QAccessible>
#include <QApplication>
#include <QButtonGroup>
#include <QCursor>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWindow>

namespace {

QString controlName(const ControlRow &row)
{
    const QString base = toQString(controlArrayName(row.kind));
    return isControlArray(row.kind) ? base + u'(' + QString::number(row.index) + u')' : base;
}

const QString formCaption = QStringLiteral(STATUSCODES_CAPTION);

// The built-in texts are stored with the CR LF line breaks they are shown with.
QString builtInText(const QString &resource)
{
    QFile file(resource);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

// The program's icon, and the same drawing at the sizes desktops show it at: 16 pixels in title
// bars and small task bars, 32 in task bars, 48 in window switchers. Other sizes are drawn from
// the nearest of these. Qt's X11 platform turns every size offered into pixel data when the
// window is created, so the icon offers these three alone.
QIcon programIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48})
        icon.addPixmap(QPixmap::fromImage(builtInImage(QStringLiteral("statusicon-%1").arg(size),
                                                       QSize(size, size), QImage::Format_ARGB32)));
    return icon;
}

// To assistive technology a top-level QWidget is a plain client area; the form is the program's
// window, and says so, so that a screen reader finds and announces it as one. The headings, the
// option groups and the announcement of a pick have roles that Qt gives no widget of its own.
QAccessibleInterface *formAccessible(const QString &className, QObject *object)
{
    if (!object)
        return nullptr;
    if (className == QLatin1String("StatusForm"))
        return windowAccessible(
            static_cast<QWidget *>(object),
            object->findChild<PickAnnouncement *>(QString(), Qt::FindDirectChildrenOnly));
    if (className == QLatin1String("HeadingLabel"))
        return headingAccessible(static_cast<HeadingLabel *>(object));
    if (className == QLatin1String("PickAnnouncement"))
        return announcementAccessible(static_cast<PickAnnouncement *>(object));
    if (className == QLatin1String("OptionGroup"))
        return optionGroupAccessible(static_cast<OptionGroup *>(object));
    if (className == QLatin1String("OptionButton")
        && OptionGroup::of(static_cast<OptionButton *>(object)))
        return groupedOptionAccessible(static_cast<OptionButton *>(object));
    return nullptr;
}

// The monitor the user is at: the one that holds the pointer, where the platform can tell where
// that is (a classroom's projector beside its screen is the other one); else the primary one.
QScreen *screenAtPointer()
{
    QScreen *const atPointer = QGuiApplication::screenAt(QCursor::pos());
    return atPointer ? atPointer : QGuiApplication::primaryScreen();
}

} // namespace

StatusForm::StatusForm(QWidget *parent)
    : QWidget(parent,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowCloseButtonHint)
{
    static const bool accessibleAsWindow = (QAccessible::installFactory(formAccessible), true);
    Q_UNUSED(accessibleAsWindow);
    // Before anything can ask for the form's accessible side, which holds it.
    m_announcement = new PickAnnouncement(this);
    setWindowTitle(formCaption);
    setFont(designedFont());

    QPalette background = palette();
    background.setColor(QPalette::Window, toQColor(formBackground));
    setPalette(background);
    setAutoFillBackground(true);

    m_options = new QButtonGroup(this);
    m_options->setExclusive(true);

    // Built in reading order, which is also the order in which they are stacked.
    std::array<QWidget *, controlTable.size()> controls {};
    for (const ControlId &id : readingOrder) {
        const ControlRow &row = controlRow(id);
        QWidget *control = createControl(row);
        control->setObjectName(controlName(row));
        if (row.width == fitsImage)
            control->move(toQRect(pixelGeometry(row)).topLeft());
        else
            control->setGeometry(toQRect(pixelGeometry(row)));
        control->setVisible(row.shown);
        controls[std::size_t(&row - controlTable.data())] = control;
    }
    // The tab order is the table's, among the controls that take the focus.
    QWidget *previous = nullptr;
    for (std::size_t i = 0; i < controlTable.size(); ++i) {
        if (!controlTable[i].shown || !(controls[i]->focusPolicy() & Qt::TabFocus))
            continue;
        if (previous)
            setTabOrder(previous, controls[i]);
        previous = controls[i];
    }

    // A screen reader names a radio button's group from the element that holds it: Orca and
    // NVDA say the group as the focus enters it.
    addOptionGroups(this, m_label1, m_option1);

    // A pick checks a button, whether made by mouse, keyboard or a screen reader's toggle
    // action (which checks the button without clicking it).
    connect(m_options, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            pick(id);
    });

    applyCaptionColours();
    fitCaptions();
    setFixedSize(toQSize(formPixelSize()));
    // From the start, so that a window that starts minimised, and is not painted, has it too.
    setWindowIcon(programIcon());
    setScreen(screenAtPointer());
    placeCentred();
    m_text1[0]->setFocus();
}

// Times New Roman, or where it is missing the first of its metric-compatible stand-ins that is
// installed, in the order fontconfig prefers them, asked for by name: asked for a family that is
// not installed, Qt has fontconfig sort every font of the system to find a substitute, 5 M
// instructions, a sixteenth of the start. Where none is installed, the system substitutes.
QFont StatusForm::designedFont()
{
    static const QString family = [] {
        const QStringList installed = QFontDatabase::families();
        for (const QString &candidate : {QStringLiteral("Times New Roman"), QStringLiteral("Tinos"),
                                         QStringLiteral("Liberation Serif")})
            if (installed.contains(candidate))
                return candidate;
        return QStringLiteral("Times New Roman");
    }();
    QFont font(family, fontPoints);
    font.setStyleHint(QFont::Serif);
    return font;
}

// Centred on the screen with its frame; on a screen too small for that, the frame's top-left
// corner, and so the title bar, stays on the screen. Before the window is shown its frame is not
// known: it is placed by the frame's corner as if the frame were no bigger than the window, which
// the window manager honours, and placed again once the frame is known.
void StatusForm::placeCentred()
{
    const QRect available = screen()->availableGeometry();
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    const QRect centred =
        QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size().grownBy(frame), available);
    const QPoint corner(qMax(centred.left(), available.left()),
                        qMax(centred.top(), available.top()));
    if (frame.isNull())
        move(corner);
    else
        setGeometry(QRect(corner + QPoint(frame.left(), frame.top()), size()));
}

// The window manager tells the frame once it has framed the window, which it has by the time it
// shows it: the window is placed when it is first on screen, not minimised, with its frame known,
// whichever of these comes last (its exposure, the move into the frame, the change of its state).
// A window that starts minimised is not placed (placing it would show it) until it is first
// restored. Placed once, it stays where the user leaves it.
void StatusForm::placeOnceFramed()
{
    if (m_placedWithFrame || isMinimized() || !windowHandle() || !windowHandle()->isExposed()
        || windowHandle()->frameMargins().isNull())
        return;
    m_placedWithFrame = true;
    placeCentred();
    emit placed();
}

QWidget *StatusForm::createControl(const ControlRow &row)
{
    switch (row.kind) {
    case ControlKind::TextBox:
        return m_text1[row.index] = createTextBox(row.index);
    case ControlKind::Label:
        return m_label1[row.index] = createLabel(row.index);
    case ControlKind::PictureBox:
        return createPictureBox();
    case ControlKind::OptionButton:
        return m_option1[row.index] = createOptionButton(row.index);
    case ControlKind::ListBox:
        return m_list1[row.index] = createListBox();
    }
    Q_UNREACHABLE();
}

TextBox *StatusForm::createTextBox(int index)
{
    static const QString contents[] = {QStringLiteral(":/reading-text.txt"),
                                       QStringLiteral(":/quotation.txt")};
    auto *box = new TextBox(this);
    box->setText(builtInText(contents[index]));
    box->setAccessibleName(toQString(textBoxAccessible[index].name));
    box->setAccessibleDescription(toQString(textBoxAccessible[index].description));
    return box;
}

QLabel *StatusForm::createLabel(int index)
{
    auto *label = new HeadingLabel(toQString(Status::labelCaption(index)),
                                   Status::labelHeadingLevel(index), this);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QPalette colours = label->palette();
    colours.setColor(QPalette::Window, toQColor(labelBackground));
    label->setPalette(colours);
    label->setAutoFillBackground(true);
    return label;
}

QLabel *StatusForm::createPictureBox()
{
    auto *picture = new Banner(this);
    picture->setAccessibleName(toQString(bannerName));
    picture->setAccessibleDescription(toQString(bannerDescription));
    return picture;
}

QRadioButton *StatusForm::createOptionButton(int index)
{
    const Status::StatusCode &code = Status::codes[index];
    auto *option = new OptionButton(toQString(code.caption), this);
    // A button paints its background with the Button role, not Window.
    QPalette colours = option->palette();
    colours.setColor(QPalette::Button, toQColor(code.colour));
    option->setPalette(colours);
    option->setAutoFillBackground(true);
    option->setAccessibleName(toQString(code.caption));
    option->setAccessibleDescription(toQString(Status::categories[code.category].entry).trimmed());
    m_options->addButton(option, index);
    return option;
}

ListBox *StatusForm::createListBox()
{
    auto *list = new ListBox(this);
    for (const Status::StatusCategory &category : Status::categories)
        list->addEntry(toQString(category.entry));
    return list;
}

void StatusForm::pick(int index)
{
    // The handler builds the result in steps; the user sees, and a screen reader hears, the
    // result alone.
    m_text1[0]->holdDisplay();
    Status::Option1_Click(*this, std::int16_t(index));
    m_text1[0]->releaseDisplay();
#ifdef Q_OS_WIN
    // Qt's UI Automation tells a radio button's pick by its focus alone; a Windows screen reader
    // is told its selection too, once the button has the focus (an arrow key gives it the focus
    // after the pick), and before the result.
    QMetaObject::invokeMethod(
        this,
        [option = m_option1[std::size_t(index)]] {
            QAccessibleEvent selected(option, QAccessible::SelectionAdd);
            QAccessible::updateAccessibility(&selected);
        },
        Qt::QueuedConnection);
#endif
    m_announcement->announce(m_text1[0]->text());
}

// Captions take the system's button-text colour, or black where that would be unreadable on
// their fixed background; they follow the desktop when its colours change.
void StatusForm::applyCaptionColours()
{
    const QColor system = QApplication::palette().color(QPalette::ButtonText);
    auto apply = [&system](QWidget *control, QPalette::ColorRole background) {
        QPalette colours = control->palette();
        colours.setColor(QPalette::WindowText,
                         readableCaptionColour(system, colours.color(background)));
        control->setPalette(colours);
    };
    for (QLabel *label : m_label1)
        apply(label, QPalette::Window);
    for (QRadioButton *option : m_option1)
        apply(option, QPalette::Button);
}

// Times New Roman and its metric-compatible stand-ins fit every caption in its designed box. On
// a desktop without them a wider serif may not: such a caption is narrowed just enough to fit,
// keeping its 12 points, rather than clipped.
void StatusForm::fitCaptions()
{
    auto fit = [](QWidget *control, const QString &caption, const QRect &room, int alignment) {
        auto fits = [&](const QFont &font) {
            return room.contains(QFontMetrics(font).boundingRect(room, alignment, caption));
        };
        QFont font = control->font();
        for (int stretch = 99; !fits(font) && stretch >= 75; --stretch)
            font.setStretch(stretch);
        if (font != control->font())
            control->setFont(font);
    };
    for (QLabel *label : m_label1)
        fit(label, label->text(), label->contentsRect(), int(label->alignment()));
    for (QRadioButton *option : m_option1) {
        QStyleOptionButton styled;
        styled.initFrom(option);
        styled.text = option->text();
        const QRect contents =
            option->style()->subElementRect(QStyle::SE_RadioButtonContents, &styled, option);
        fit(option, option->text(), contents, Qt::AlignLeft | Qt::AlignVCenter);
    }
}

bool StatusForm::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ApplicationPaletteChange:
        applyCaptionColours();
        break;
    case QEvent::Show:
        // The window's exposure is its window's event, not the form's.
        windowHandle()->installEventFilter(this);
        break;
    case QEvent::WindowStateChange:
    case QEvent::Move:
        placeOnceFramed();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool StatusForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == windowHandle() && event->type() == QEvent::Expose)
        placeOnceFramed();
    return QWidget::eventFilter(watched, event);
}

std::u16string StatusForm::resultText() const
{
    return toU16String(m_text1[0]->text());
}

void StatusForm::setResultText(std::u16string_view text)
{
    m_text1[0]->setText(toQString(text));
}

std::u16string StatusForm::groupCaption(int label) const
{
    return toU16String(m_label1[label]->text());
}

std::u16string StatusForm::categoryEntry(int index) const
{
    return toU16String(m_list1[0]->entry(index));
}
