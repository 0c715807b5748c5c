// The program's window in a web page: the desktop window's controls as the page's own elements,
// written from the shared tables into the page's main#StatusForm in one piece (windowmarkup.h
// names them), answering the pick handler from those elements.
#pragma once

#include "selectionview.h"

#include <string>

class StatusPage : private Status::SelectionView
{
public:
    // The window, in the page's element of that id, for as long as the page lives.
    explicit StatusPage(std::u16string_view formId);

private:
    static void optionChanged(int index);
    static void clearAnnouncement(void *page);

    void pick(int index);
    void announce(std::u16string_view result);

    std::u16string resultText() const override;
    void setResultText(std::u16string_view text) override;
    std::u16string groupCaption(int label) const override;
    std::u16string categoryEntry(int index) const override;

    const std::u16string m_box;
    long m_announcementTimer = 0;
};
