// The text box: scrolls vertically, wraps at its width, can be read, selected and copied but not
// edited, and passes Tab on to the next control.
#include "textbox.h"

TextBox::TextBox(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setReadOnly(true);
    // Nobody edits the box, so there is nothing to undo.
    setUndoRedoEnabled(false);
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
        display(text);
}

void TextBox::holdDisplay()
{
    m_held = true;
}

void TextBox::releaseDisplay()
{
    m_held = false;
    if (m_stale)
        display(m_text);
    m_stale = false;
}

// The new text replaces the old one in the same document, rather than a fresh document each
// time: the layout, the scroll bar and the frame stay as they are wherever the text allows it,
// so a pick repaints only the lines that changed. The caret goes back to the start.
// The first text, in an empty document, has nothing to keep, and goes in through Qt's own path:
// replacing it through a second cursor leaves the caret at its end before moving it back, and
// finding the caret's old place there lays out paragraphs that the start never shows.
void TextBox::display(const QString &text)
{
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (document()->isEmpty()) {
        setPlainText(shown);
        return;
    }
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    all.insertText(shown);
    setTextCursor(QTextCursor(document()));
}
