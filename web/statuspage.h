// The program's window in a web page: the desktop window's controls as the page's own elements,
// built from the shared tables, answering the pick handler from those elements.
//
// The elements, for anyone who styles the page or copies it: the window is the page's
// main#StatusForm, and its controls are its children, in tab order, named after the controls
// with an underscore for the parentheses:
//   textarea#Text1_0, textarea#Text1_1 (hidden), h1#Label1_0, img#Picture1,
//   label#Option1_0 to label#Option1_6, each an input[type=radio][name=Option1][value=INDEX]
//     followed by a span with the caption,
//   h2#Label1_1 to h2#Label1_3, select#List1_0 (hidden) with the eight category entries,
//   div#announcement, the polite live region that speaks a pick's result.
// The main element's aria-owns puts them in the reading order of the desktop window.
#pragma once

#include "selectionview.h"

#include <emscripten/val.h>

#include <vector>

struct ControlRow;

class StatusPage : private Status::SelectionView
{
public:
    explicit StatusPage(emscripten::val form);

    // A change of the option group: the pick of the radio button it names.
    void optionChanged(const emscripten::val &event);
    void clearAnnouncement();

private:
    void pick(int index);
    void announce(const std::u16string &result);

    std::u16string resultText() const override;
    void setResultText(std::u16string_view text) override;
    std::u16string groupCaption(int label) const override;
    std::u16string categoryEntry(int index) const override;

    emscripten::val createControl(const ControlRow &row);
    emscripten::val createTextBox(int index);
    emscripten::val createLabel(int index);
    emscripten::val createPictureBox();
    emscripten::val createOptionButton(int index);
    emscripten::val createListBox();
    emscripten::val createElement(const char *tag) const;

    emscripten::val m_document;
    emscripten::val m_form;
    std::vector<emscripten::val> m_text1;
    std::vector<emscripten::val> m_label1;
    std::vector<emscripten::val> m_list1;
    emscripten::val m_announcement;
    emscripten::val m_announcementTimer;
};
