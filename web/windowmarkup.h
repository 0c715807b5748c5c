// The window as HTML, written from the control table and the status tables: the page's main
// element takes the form's style and reading order, and holds the controls' elements, each of
// which then takes its own style.
//
// The elements, for anyone who styles the page or copies it: the window is the page's
// main#StatusForm, and its controls are its children, in tab order, named after the controls
// with an underscore for the parentheses:
//   textarea#Text1_0, textarea#Text1_1 (hidden), h1#Label1_0, img#Picture1,
//   label#Option1_0 to label#Option1_6, each an input[type=radio][name=Option1][value=INDEX]
//     followed by a span with the caption,
//   h2#Label1_1 to h2#Label1_3, select#List1_0 (hidden) with the eight category entries,
//   div#OptionGroup_1 to div#OptionGroup_3, empty, each a group labelled by its heading h2 that
//     owns its buttons (aria-owns),
//   div#announcement, the polite live region that speaks a pick's result.
// The main element's aria-owns puts them in the reading order of the desktop window, each group
// where its first button is.
#pragma once

#include "controltable.h"

#include <string>
#include <string_view>

namespace WindowMarkup {

inline constexpr std::u16string_view announcementId = u"announcement";

std::u16string controlId(ControlKind kind, int index);
// An entry of the category list: the list's name and the entry's index.
std::u16string entryId(int category);
// The group of buttons under the label with the given index.
std::u16string groupId(int label);

// The main element's style: its size, its place in the middle of the page, its colour and its
// font size. The styles are the page's to set through its style objects (a site's security
// policy may refuse style attributes in markup).
std::u16string formStyle();
// A control's style: its rectangle, its stacking level and, where it has one, its colour.
std::u16string controlStyle(const ControlRow &row);
// The main element's aria-owns: every control in the desktop window's reading order, with each
// group of buttons for its buttons, then the live region.
std::u16string readingOrderIds();
// The controls' elements, in tab order, the groups of buttons and the live region, with no
// style.
std::u16string controls();

} // namespace WindowMarkup
