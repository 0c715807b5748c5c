// The pick handler works on the window's own texts at every pick, so the window stays the one
// place that holds the captions and entries the user sees.
#include "selection.h"

#include "selectionview.h"
#include "statustables.h"

namespace Status {

namespace {
constexpr std::u16string_view crLf = u"\r\n";
}

void Option1_Click(SelectionView &view, std::int16_t index)
{
    view.setResultText(std::u16string());

    if (const auto label = groupLabelOf(index))
        view.setResultText(view.resultText() + view.groupCaption(*label) + std::u16string(crLf));

    // No button delivers an index outside the category list; should one arrive, the box
    // stays empty rather than the list being read out of its bounds.
    if (index >= 0 && index < std::int16_t(categories.size()))
        view.setResultText(view.resultText() + view.categoryEntry(index) + std::u16string(crLf));
}

} // namespace Status
