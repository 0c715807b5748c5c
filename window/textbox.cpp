// The text box: scrolls vertically, wraps at its width, can be read, selected and copied but not
// edited, and passes Tab on to the next control.
#include "textbox.h"

TextBox::TextBox(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setReadOnly(true);
    // Keyboard selection keeps the caret visible, so a keyboard user sees where they are.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
}

void TextBox::setText(const QString &text)
{
    m_text = text;
    if (m_held)
        m_stale = true;
    else
        show(text);
}

void TextBox::holdDisplay()
{
    m_held = true;
}

void TextBox::releaseDisplay()
{
    m_held = false;
    if (m_stale)
        show(m_text);
    m_stale = false;
}

void TextBox::show(const QString &text)
{
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    setPlainText(shown);
}
