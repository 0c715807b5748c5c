// The pick handler: rewrites the result box with the group and the category of the picked code.
#pragma once

#include <cstdint>

namespace Status {

class SelectionView;

void Option1_Click(SelectionView &view, std::int16_t index);

} // namespace Status
