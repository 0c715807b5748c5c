// Starts the program: the window, then the event loop until the window is closed.
#include "statusform.h"
#include "toolkittranslation.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationVersion(QStringLiteral(STATUSCODES_VERSION));
    installToolkitTranslation(app);
    StatusForm form;
    form.show();
    return app.exec();
}
