// Starts the program in its page: writes the window into the page's main element. The window
// lives as long as the page; its picks arrive as the page's events.
#include "statuspage.h"

int main()
{
    static StatusPage page(u"StatusForm");
    return 0;
}
