// Writes the window into the page, answers the pick handler from its elements, and wires the
// option group's changes to the handler.
#include "statuspage.h"

#include "controltable.h"
#include "pagedom.h"
#include "selection.h"
#include "windowmarkup.h"

#include <emscripten/eventloop.h>

using WindowMarkup::controlId;

namespace {

StatusPage *shownPage = nullptr;

// How long the live region keeps a result once it has been given it: long enough for a screen
// reader to take it, short enough that reading through the page afterwards meets the result in
// the box alone.
constexpr double announcementMilliseconds = 1500;

} // namespace

// The whole window goes in as one piece of markup, which the browser's parser builds at once and
// lays out with the page's next frame. The styles go through the elements' style objects, which a
// site's security policy of no inline styles leaves alone, in the same task before that frame.
StatusPage::StatusPage(std::u16string_view formId)
    : m_box(controlId(ControlKind::TextBox, 0))
{
    PageDom::setStyle(formId, WindowMarkup::formStyle());
    PageDom::setAttribute(formId, u"aria-owns", WindowMarkup::readingOrderIds());
    PageDom::setProperty(formId, u"innerHTML", WindowMarkup::controls());
    for (const ControlRow &row : controlTable)
        PageDom::setStyle(controlId(row.kind, row.index), WindowMarkup::controlStyle(row));
    shownPage = this;
    PageDom::onRadioChange(formId, u"Option1", &StatusPage::optionChanged);
    // The reading text from its first line, the caret at its start, nothing selected, and the
    // focus in the box at once: a screen reader that meets the page as it loads starts there.
    PageDom::selectStart(m_box);
    PageDom::focus(m_box);
}

// The buttons' values are their indices.
void StatusPage::optionChanged(int index)
{
    if (shownPage)
        shownPage->pick(index);
}

// The handler builds the result in steps, all within this one task: the page draws, and a
// screen reader hears, the result alone.
void StatusPage::pick(int index)
{
    Status::Option1_Click(*this, std::int16_t(index));
    PageDom::selectStart(m_box);
    PageDom::scrollToTop(m_box);
    announce(resultText());
}

void StatusPage::announce(std::u16string_view result)
{
    if (m_announcementTimer)
        emscripten_clear_timeout(m_announcementTimer);
    PageDom::setProperty(WindowMarkup::announcementId, u"textContent", result);
    m_announcementTimer =
        emscripten_set_timeout(&StatusPage::clearAnnouncement, announcementMilliseconds, this);
}

void StatusPage::clearAnnouncement(void *page)
{
    auto *self = static_cast<StatusPage *>(page);
    self->m_announcementTimer = 0;
    PageDom::setProperty(WindowMarkup::announcementId, u"textContent", std::u16string_view());
}

std::u16string StatusPage::resultText() const
{
    return PageDom::property(m_box, u"value");
}

void StatusPage::setResultText(std::u16string_view text)
{
    PageDom::setProperty(m_box, u"value", text);
}

std::u16string StatusPage::groupCaption(int label) const
{
    return PageDom::property(controlId(ControlKind::Label, label), u"textContent");
}

std::u16string StatusPage::categoryEntry(int index) const
{
    return PageDom::property(WindowMarkup::entryId(index), u"textContent");
}
