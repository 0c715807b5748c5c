// Whether anything answers at a display's address, asked only once Qt's start has failed, so
// that the program can say which display it could not reach in words of its own.
#pragma once

#include <QByteArray>

// The X display's address as Xlib reads its name: a socket path before the display number
// ("/path:0"), the local socket of the display number (":0", "unix:0"; abstract, then in
// /tmp/.X11-unix), or a host's TCP port 6000 + the number ("host:0").
bool xDisplayAnswers(const QByteArray &name);

// The Wayland compositor's socket, at its full path.
bool waylandSocketAnswers(const QByteArray &path);
