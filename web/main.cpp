// Starts the program in its page: builds the window into the page's main element. The window
// lives as long as the page; its picks arrive as the page's events.
#include "statuspage.h"

#include <emscripten/val.h>

int main()
{
    using emscripten::val;
    static StatusPage page(val::global("document").call<val>("getElementById", val("StatusForm")));
    return 0;
}
