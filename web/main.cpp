// Starts the program in its page: writes the window into the page's main element as the
// program's runtime starts. The window lives as long as the page, and its picks arrive as the
// page's events. The program has no main(): the runtime would take its return for the
// program's end.
#include "statuspage.h"

namespace {
StatusPage page(u"StatusForm");
} // namespace
