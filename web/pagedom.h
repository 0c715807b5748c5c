// The page's elements as the program reaches them, each by its id: attributes and properties
// written and read as text, and the few calls on them that the window needs. pagedom.js holds
// the page's side, a line or two each.
#pragma once

#include <string>
#include <string_view>

namespace PageDom {

void setAttribute(std::u16string_view id, std::u16string_view name, std::u16string_view value);
void setProperty(std::u16string_view id, std::u16string_view name, std::u16string_view value);
std::u16string property(std::u16string_view id, std::u16string_view name);
// The element's style declarations, set through its style object rather than its attribute.
void setStyle(std::u16string_view id, std::u16string_view declarations);

// A text box's caret to its start, with nothing selected.
void selectStart(std::u16string_view id);
// The focus, without scrolling the element into view.
void focus(std::u16string_view id);
void scrollToTop(std::u16string_view id);

// Calls back with the value of each radio button of the group, within the element, that
// becomes checked.
void onRadioChange(std::u16string_view id, std::u16string_view group, void (*callback)(int value));

} // namespace PageDom
