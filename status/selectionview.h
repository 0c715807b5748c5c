// What the pick handler needs from the window, and nothing more: each window implements it by
// answering from its own controls.
#pragma once

#include <string>
#include <string_view>

namespace Status {

class SelectionView
{
public:
    virtual ~SelectionView() = default;

    virtual std::u16string resultText() const = 0;
    virtual void setResultText(std::u16string_view text) = 0;
    // Caption of the group label with index 1 to 3.
    virtual std::u16string groupCaption(int label) const = 0;
    // Entry of the category list; the handler asks only for indices the list holds.
    virtual std::u16string categoryEntry(int index) const = 0;

protected:
    SelectionView() = default;
    SelectionView(const SelectionView &) = default;
    SelectionView &operator=(const SelectionView &) = default;
};

} // namespace Status
