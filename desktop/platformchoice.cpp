// On a Wayland session that has an X server (Xwayland) the window goes to X11 all the same. There
// it is centred, and the desktop's own window manager frames it and honours its request for no
// minimise and no maximise button; a native Wayland window cannot place itself, and where the
// compositor leaves the title bar to the program, Qt draws one with both buttons. Native Wayland
// is the fallback for a session without an X server.
#include "platformchoice.h"

#include <QProcessEnvironment>

QByteArray preferredPlatforms(const QProcessEnvironment &environment)
{
    // The user's choice, which Qt lets a -platform argument override in turn.
    if (!environment.value(QStringLiteral("QT_QPA_PLATFORM")).isEmpty())
        return {};

    const bool x11 = !environment.value(QStringLiteral("DISPLAY")).isEmpty();
    // Without WAYLAND_DISPLAY, Qt's Wayland platform connects to the session's default socket.
    const bool wayland = !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty()
        || environment.value(QStringLiteral("XDG_SESSION_TYPE")) == QLatin1String("wayland");
    if (x11)
        return wayland ? QByteArrayLiteral("xcb;wayland") : QByteArrayLiteral("xcb");
    return wayland ? QByteArrayLiteral("wayland") : QByteArray();
}

void choosePlatform()
{
    // X11 and Wayland are Linux's platforms alone. Elsewhere the variables can still be there (Wine
    // hands its X display to every Windows program) and would name a platform the program lacks.
#ifdef Q_OS_LINUX
    // Before QApplication exists, the variable is Qt's one way to be given a list of platforms.
    const QByteArray platforms = preferredPlatforms(QProcessEnvironment::systemEnvironment());
    if (!platforms.isEmpty())
        qputenv("QT_QPA_PLATFORM", platforms);
#endif
}
