// Starts the program: the window, then the event loop until the window is closed.
#include "commandline.h"
#include "platformchoice.h"
#include "platformstart.h"
#include "scalesettings.h"
#include "statusform.h"
#include "toolkittranslation.h"

#include <QApplication>

#include <cstdlib>

int main(int argc, char *argv[])
{
    if (const std::optional<int> answered = answerCommandLine(argc, argv))
        return *answered;
    ignoreBadScaleSettings();
    choosePlatform();
    guardPlatformStart(argc, argv);
    QApplication app(argc, argv);
    endPlatformStartGuard();
    // Wayland shells find the menu entry, its name and icon, through the window's app id.
    QApplication::setDesktopFileName(QStringLiteral("io.github.statuscodes.statuscodes"));
    QApplication::setApplicationVersion(QStringLiteral(STATUSCODES_VERSION));
    installToolkitTranslation(app);
    // Qt's own parts (a text box's document, its context menu) take the window's font too, so
    // no other font is ever looked up or loaded.
    QApplication::setFont(StatusForm::designedFont());
    StatusForm form;
    if (!screenCanShow(form))
        return EXIT_FAILURE;
    form.show();
    return app.exec();
}
