// Sets up the font, Qt's Bulgarian strings and the frameless window of the web build, from the
// files its resources hold.
#include "webpage.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QMouseEvent>
#include <QScreen>
#include <QTranslator>
#include <QWidget>

namespace {

// Qt 6.4's WebAssembly platform closes every popup after a mouse press that no widget accepted.
// The text box opens its context menu on the right button's press but leaves the press itself
// unaccepted, so the menu would close as it opens; here that press counts as taken. No control
// of the window does anything else with the right button.
class RightPressTaker : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()
            && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
            event->accept();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void prepareWebPage()
{
    // Liberation Serif, cut down to the characters the program shows and renamed as its licence
    // asks of a modified version (tools/subsetfont.py).
    QFontDatabase::addApplicationFont(QStringLiteral(":/web/StatuscodesSerif-Regular.ttf"));
    // The page has none of the window's fonts by name, so the window asks for Times New Roman;
    // here its built-in stand-in answers, as fontconfig's does on Linux.
    QFont::insertSubstitution(QStringLiteral("Times New Roman"),
                              QStringLiteral("Statuscodes Serif"));

    QCoreApplication::instance()->installEventFilter(
        new RightPressTaker(QCoreApplication::instance()));

    auto *translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QStringLiteral(":/web/qtbase_bg.qm")))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

void fitIntoWebPage(QWidget &window)
{
    // Without a title hint Qt draws no title bar, and so no close button and nothing to drag.
    window.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::FramelessWindowHint);
    // The page sizes the canvas to the window and centres it; Qt's screen is that canvas.
    window.move(window.screen()->geometry().topLeft());
}
