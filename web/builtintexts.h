// The texts of the two text boxes, built into the program from assets/, UTF-8 with the CR LF
// line breaks they are shown with.
#pragma once

#include <string_view>

extern const std::string_view readingText;
extern const std::string_view quotationText;
