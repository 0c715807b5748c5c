// The pick handler works on the window's own texts at every pick, so the window stays the one
// place that holds the captions and entries the user sees.
#include "selection.h"

#include "selectionview.h"
#include "statustables.h"

#include <QString>

namespace Status {

namespace {
constexpr QLatin1String crLf("\r\n");
}

void Option1_Click(SelectionView &view, qint16 index)
{
    view.setResultText(QString());

    if (const auto label = groupLabelOf(index))
        view.setResultText(view.resultText() + view.groupCaption(*label) + crLf);

    // No button delivers an index outside the category list; should one arrive, the box
    // stays empty rather than the list being read out of its bounds.
    if (index >= 0 && index < qint16(categories.size()))
        view.setResultText(view.resultText() + view.categoryEntry(index) + crLf);
}

} // namespace Status
