// The texts of the two text boxes, built into the program from assets/, with LF line breaks.
#pragma once

#include <string_view>

extern const std::u16string_view readingText;
extern const std::u16string_view quotationText;
