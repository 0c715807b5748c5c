// The yardstick for the program's start: an empty window of the same size, colour, frame and
// placement, doing nothing else, so that what the program adds to a Qt start can be measured.
//   baseline          the empty window
//   baseline --text   the same with one line of text in the program's font, which tells apart
//                     what any window that shows text pays (the font database) from the rest
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <cstring>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The program's window flags: a title bar with a system menu and a close button only.
    QWidget window(nullptr,
                   Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                       | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    window.setWindowTitle(QStringLiteral("baseline"));
    QPalette background = window.palette();
    background.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xFF));
    window.setPalette(background);
    window.setAutoFillBackground(true);
    window.setFixedSize(461, 322);
    if (argc > 1 && std::strcmp(argv[1], "--text") == 0) {
        // Where the program's heading stands, clear of the points the harness watches.
        auto *line = new QLabel(QStringLiteral("Кодове природозащитен статут"), &window);
        line->setFont(QFont(QStringLiteral("Times New Roman"), 12));
        line->setGeometry(64, 0, 305, 25);
    }
    // Centred on the available screen the way the program places its window, so that the
    // first-frame harness finds both at the same place.
    const QRect available = window.screen()->availableGeometry();
    window.setGeometry(
        QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window.size(), available));
    window.show();
    return app.exec();
}
