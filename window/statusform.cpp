// Builds the window from the control table and the status tables, answers the pick handler
// from its controls, and wires the pick of an option button to the handler.
#include "statusform.h"

#include "controltable.h"
#include "selection.h"
#include "statustables.h"
#include "textbox.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>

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

} // namespace

StatusForm::StatusForm(QWidget *parent)
    : QWidget(parent,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowCloseButtonHint)
{
    setWindowTitle(formCaption);
    setWindowIcon(QIcon(QStringLiteral(":/statusicon.ico")));
    QFont font(QStringLiteral("Times New Roman"), 12);
    font.setStyleHint(QFont::Serif);
    setFont(font);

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

    connect(m_options, &QButtonGroup::idClicked, this,
            [this](int id) { Status::Option1_Click(*this, qint16(id)); });

    setFixedSize(formPixelSize());
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(),
                                    screen()->availableGeometry()));
    m_text1[0]->setFocus();
}

QWidget *StatusForm::createControl(const ControlRow &row)
{
    switch (row.kind) {
    case ControlKind::TextBox:
        return m_text1[row.index] = createTextBox(row.index);
    case ControlKind::Label:
        return m_label1[row.index] = createLabel(row.index);
    case ControlKind::PictureBox:
        return m_picture1 = createPictureBox();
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
    colours.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::ButtonText));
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
    picture->setPixmap(QPixmap(QStringLiteral(":/banner.jpg")));
    // Shown at its natural size from the top-left corner, the border fitting round it exactly.
    const int border = picture->frameWidth();
    picture->resize(picture->pixmap().deviceIndependentSize().toSize()
                    + QSize(2 * border, 2 * border));
    return picture;
}

QRadioButton *StatusForm::createOptionButton(int index)
{
    const Status::StatusCode &code = Status::codes[index];
    auto *option = new QRadioButton(code.caption.toString(), this);
    // A button paints its background with the Button role, not Window.
    QPalette colours = option->palette();
    colours.setColor(QPalette::Button, toColor(code.colour));
    colours.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::ButtonText));
    option->setPalette(colours);
    option->setAutoFillBackground(true);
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
