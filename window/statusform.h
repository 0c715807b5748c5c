// The program's only window: the heading, the status-scale banner, the group headings, the
// seven option buttons and the text box that explains the picked code.
#pragma once

#include "selectionview.h"

#include <QFont>
#include <QWidget>

#include <array>

class QButtonGroup;
class QLabel;
class QRadioButton;
class ListBox;
class PickAnnouncement;
class TextBox;
struct ControlRow;

class StatusForm : public QWidget, private Status::SelectionView
{
    Q_OBJECT
    // Whether the window has been placed centred with its window manager's frame, which it is
    // once, after the frame is known; it does not move of its own accord after that.
    Q_PROPERTY(bool placed READ isPlaced NOTIFY placed)

public:
    explicit StatusForm(QWidget *parent = nullptr);

    bool isPlaced() const { return m_placedWithFrame; }

    // Times New Roman, or its metric-compatible stand-in where it is missing, 12 points: the font
    // of the window and of every control.
    static QFont designedFont();

signals:
    void placed();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pick(int index);
    void applyCaptionColours();
    void fitCaptions();
    void placeCentred();
    void placeOnceFramed();

    std::u16string resultText() const override;
    void setResultText(std::u16string_view text) override;
    std::u16string groupCaption(int label) const override;
    std::u16string categoryEntry(int index) const override;

    QWidget *createControl(const ControlRow &row);
    TextBox *createTextBox(int index);
    QLabel *createLabel(int index);
    QLabel *createPictureBox();
    QRadioButton *createOptionButton(int index);
    ListBox *createListBox();

    std::array<TextBox *, 2> m_text1 {};
    std::array<QLabel *, 4> m_label1 {};
    std::array<QRadioButton *, 7> m_option1 {};
    std::array<ListBox *, 1> m_list1 {};
    QButtonGroup *m_options = nullptr;
    PickAnnouncement *m_announcement = nullptr;
    bool m_placedWithFrame = false;
};
