// What the pick handler needs from the window, and nothing more: the window implements it by
// answering from its own controls.
#pragma once

class QString;

namespace Status {

class SelectionView
{
public:
    virtual ~SelectionView() = default;

    virtual QString resultText() const = 0;
    virtual void setResultText(const QString &text) = 0;
    // Caption of the group label with index 1 to 3.
    virtual QString groupCaption(int label) const = 0;
    // Entry of the category list; the handler asks only for indices the list holds.
    virtual QString categoryEntry(int index) const = 0;

protected:
    SelectionView() = default;
    SelectionView(const SelectionView &) = default;
    SelectionView &operator=(const SelectionView &) = default;
};

} // namespace Status
