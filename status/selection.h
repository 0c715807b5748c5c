// The pick handler: rewrites the result box with the group and the category of the picked code.
#pragma once

#include <QtGlobal>

namespace Status {

class SelectionView;

void Option1_Click(SelectionView &view, qint16 index);

} // namespace Status
