// Build-time helper: turns the program's ICO icon into the PNG that icon themes take, so that
// the desktop icon is made from the one icon file and never drawn twice.
//   icontopng INPUT.ico OUTPUT.png
#include <QCoreApplication>
#include <QImage>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    QTextStream err(stderr);
    if (arguments.size() != 3) {
        err << "usage: icontopng INPUT.ico OUTPUT.png\n";
        return 2;
    }
    const QImage icon(arguments[1], "ICO");
    if (icon.isNull()) {
        err << "cannot read " << arguments[1] << '\n';
        return 1;
    }
    if (!icon.save(arguments[2], "PNG")) {
        err << "cannot write " << arguments[2] << '\n';
        return 1;
    }
    return 0;
}
