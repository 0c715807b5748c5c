// Builds the window from the control table and the status tables, answers the pick handler
// from its controls, and wires the pick of an option button to the handler.
#include "statusform.h"

#include "captioncolour.h"
#include "controltable.h"
#include "selection.h"
#include "statustables.h"
#include "textbox.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QButtonGroup>
#include <QFile>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QtMath>

namespace {

constexpr QColor toColor(Status::Rgb rgb)
{
    return QColor(rgb.red, rgb.green, rgb.blue);
}

QString controlName(const ControlRow &row)
{
    static constexpr const char *arrayNames[] = {"Text1", "Label1", "Picture1", "Option1", "List1"};
    const QString base = QLatin1String(arrayNames[int(row.kind)]);
    return row.kind == ControlKind::PictureBox ? base
                                               : base + u'(' + QString::number(row.index) + u')';
}

const QString formCaption = QStringLiteral("www.iucnredlist.org  Биология: природозащитен статут");

// The built-in texts are stored with the CR LF line breaks they are shown with.
QString builtInText(const QString &resource)
{
    QFile file(resource);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

// The program's icon, and the same drawing at the other sizes that title bars, task bars and
// window switchers ask for, so that none of them shows an enlarged or shrunken copy.
QIcon programIcon()
{
    QIcon icon(QStringLiteral(":/statusicon.ico"));
    for (int size : {16, 22, 24, 48, 64})
        icon.addFile(QStringLiteral(":/icons/statusicon-%1.png").arg(size), QSize(size, size));
    return icon;
}

// The banner as sharp as the screen allows: its double-size drawing on high-density screens,
// reduced smoothly where the screen's density lies between the two.
QPixmap bannerPixmap(const QSize &natural, qreal ratio)
{
    if (ratio <= 1)
        return QPixmap(QStringLiteral(":/banner.jpg"));
    QImage image(QStringLiteral(":/banner@2x.jpg"));
    const QSize device(qRound(natural.width() * ratio), qRound(natural.height() * ratio));
    if (image.size() != device)
        image = image.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    image.setDevicePixelRatio(ratio);
    return QPixmap::fromImage(std::move(image));
}

// To assistive technology a top-level QWidget is a plain client area; the form is the program's
// window, and says so, so that a screen reader finds and announces it as one.
QAccessibleInterface *formAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("StatusForm") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
    return nullptr;
}

} // namespace

StatusForm::StatusForm(QWidget *parent)
    : QWidget(parent,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowCloseButtonHint)
{
    static const bool accessibleAsWindow = (QAccessible::installFactory(formAccessible), true);
    Q_UNUSED(accessibleAsWindow);
    setWindowTitle(formCaption);
    setFont(designedFont());

    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xFF));
    setPalette(background);
    setAutoFillBackground(true);

    m_options = new QButtonGroup(this);
    m_options->setExclusive(true);

    QWidget *previous = nullptr;
    for (const ControlRow &row : controlTable) {
        QWidget *control = createControl(row);
        control->setObjectName(controlName(row));
        if (row.width == fitsImage)
            control->move(pixelGeometry(row).topLeft());
        else
            control->setGeometry(pixelGeometry(row));
        control->setVisible(row.shown);
        if (previous)
            setTabOrder(previous, control);
        previous = control;
    }

    // A pick checks a button, whether made by mouse, keyboard or a screen reader's toggle
    // action (which checks the button without clicking it).
    connect(m_options, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            pick(id);
    });

    applyCaptionColours();
    fitCaptions();
    setFixedSize(formPixelSize());
    placeCentred();
    m_text1[0]->setFocus();
}

QFont StatusForm::designedFont()
{
    QFont font(QStringLiteral("Times New Roman"), 12);
    font.setStyleHint(QFont::Serif);
    return font;
}

// The icon is no part of the window's first frame, and decoding it at every size a desktop may
// ask for costs a few milliseconds: it is set as soon as that frame is painted.
void StatusForm::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (!m_iconPending)
        return;
    m_iconPending = false;
    QMetaObject::invokeMethod(
        this, [this] { setWindowIcon(programIcon()); }, Qt::QueuedConnection);
}

// Centred on the screen; on a screen smaller than the window, its top-left corner (and so its
// title bar) stays on the screen.
void StatusForm::placeCentred()
{
    const QRect available = screen()->availableGeometry();
    QRect placed = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), available);
    placed.moveTopLeft(
        QPoint(qMax(placed.left(), available.left()), qMax(placed.top(), available.top())));
    setGeometry(placed);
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
    if (index == 0) {
        box->setAccessibleName(QStringLiteral("Текст"));
        box->setAccessibleDescription(QStringLiteral(
            "Текст за четене; след избор на код – групата и пълното име на категорията му"));
    } else {
        box->setAccessibleName(QStringLiteral("Цитат"));
    }
    return box;
}

QLabel *StatusForm::createLabel(int index)
{
    const QString caption =
        index == 0 ? Status::heading.toString() : Status::groups[index - 1].caption.toString();
    auto *label = new QLabel(caption, this);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QPalette colours = label->palette();
    colours.setColor(QPalette::Window, QColor(0xFF, 0xC0, 0x80));
    label->setPalette(colours);
    label->setAutoFillBackground(true);
    // Like the labels of classic forms, labels lie beneath every other control: the option
    // buttons overlap the bottom of their group headings.
    label->lower();
    return label;
}

QLabel *StatusForm::createPictureBox()
{
    auto *picture = new QLabel(this);
    picture->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    picture->setFocusPolicy(Qt::StrongFocus);
    picture->setAccessibleName(QStringLiteral("Скала на природозащитния статус"));
    picture->setAccessibleDescription(
        QStringLiteral("Седем кръга с кодовете EX, EW, CR, EN, VU, NT и LC, от изчезнал до "
                       "незастрашен; кръгът EN е оцветен в оранжево."));
    const QSize natural = QImageReader(QStringLiteral(":/banner.jpg")).size();
    picture->setPixmap(bannerPixmap(natural, devicePixelRatio()));
    // Shown at its natural size from the top-left corner, the border fitting round it exactly.
    const int border = picture->frameWidth();
    picture->resize(natural + QSize(2 * border, 2 * border));
    return picture;
}

QRadioButton *StatusForm::createOptionButton(int index)
{
    const Status::StatusCode &code = Status::codes[index];
    auto *option = new QRadioButton(code.caption.toString(), this);
    // A button paints its background with the Button role, not Window.
    QPalette colours = option->palette();
    colours.setColor(QPalette::Button, toColor(code.colour));
    option->setPalette(colours);
    option->setAutoFillBackground(true);
    option->setAccessibleName(code.caption.toString());
    option->setAccessibleDescription(Status::categories[code.category].entry.trimmed().toString());
    m_options->addButton(option, index);
    return option;
}

QListWidget *StatusForm::createListBox()
{
    auto *list = new QListWidget(this);
    list->setSortingEnabled(false);
    for (const Status::StatusCategory &category : Status::categories)
        list->addItem(category.entry.toString());
    return list;
}

void StatusForm::pick(int index)
{
    // The handler builds the result in steps; the user sees, and a screen reader hears, the
    // result alone.
    m_text1[0]->holdDisplay();
    Status::Option1_Click(*this, qint16(index));
    m_text1[0]->releaseDisplay();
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
    if (event->type() == QEvent::ApplicationPaletteChange)
        applyCaptionColours();
    return QWidget::event(event);
}

QString StatusForm::resultText() const
{
    return m_text1[0]->text();
}

void StatusForm::setResultText(const QString &text)
{
    m_text1[0]->setText(text);
}

QString StatusForm::groupCaption(int label) const
{
    return m_label1[label]->text();
}

QString StatusForm::categoryEntry(int index) const
{
    return m_list1[0]->item(index)->text();
}
