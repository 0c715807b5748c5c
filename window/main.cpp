// Starts the program: the window, then the event loop until the window is closed.
#include "statusform.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    StatusForm form;
    form.show();
    return app.exec();
}
