// A multi-line, read-only text box that gives back its text exactly as it was set.
#pragma once

#include <QPlainTextEdit>

// Qt's text document keeps paragraphs, not line breaks: what it shows of a CR LF text reads back
// with LF. The box therefore keeps the text it was given, and shows each CR LF as a line break.
class TextBox : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit TextBox(QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);

    // While held, the box takes new texts without showing them; letting go shows the last one.
    // A text built in steps is then drawn, and announced to screen readers, once.
    void holdDisplay();
    void releaseDisplay();

private:
    void display(const QString &text);

    QString m_text;
    bool m_held = false;
    bool m_stale = false;
};
