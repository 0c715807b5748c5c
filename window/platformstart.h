// Starting the windowing platform, and a clear word when no display can be opened.
#pragma once

// Qt ends a program whose display cannot be opened with abort(), leaving a core dump and a page
// of advice on platform plugins. Between these two calls, such a failure instead prints one line
// saying so and ends the program with exit code 1.
void guardPlatformStart();
void endPlatformStartGuard();
