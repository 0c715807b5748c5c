// Prints the window's background as the page writes a colour, #RRGGBB: the page takes it on
// around the window, from the shared tables as the window does. Run under node while the page's
// build is configured (web/CMakeLists.txt).
#include "controltable.h"

#include <cstdio>

int main()
{
    std::printf("#%02X%02X%02X\n", formBackground.red, formBackground.green, formBackground.blue);
}
