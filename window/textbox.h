// A multi-line, read-only text box that gives back its text exactly as it was set.
#pragma once

#include <QPlainTextEdit>

// Qt's text document keeps paragraphs, not line breaks: what it shows of a CR LF text reads back
// with LF. The box therefore keeps the text it was given and shows it with CR LF as line breaks.
class TextBox : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit TextBox(QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);

private:
    QString m_text;
};
