// The window's accessible controls as elements of the web page, laid over the canvas: the
// headings, the banner, the option buttons and the text box, read from the same accessible
// interfaces that the desktop builds expose, and kept in step through Qt's accessibility updates.
#include "webaccessibility.h"

#include <QAccessible>
#include <QPointer>
#include <QWidget>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

using emscripten::val;

namespace {

struct MirroredControl
{
    QPointer<QObject> object;
    QAccessible::Role role;
    val element;
};

val document()
{
    return val::global("document");
}

val fromQString(const QString &text)
{
    return val(text.toStdString());
}

// The element a control is read as. Qt reports the heading and the group headings as static
// text; on the page the first is its level-1 heading, the others level-2 headings.
val createElement(QAccessibleInterface *control, bool firstText)
{
    const QString name = control->text(QAccessible::Name);
    val element = val::null();
    switch (control->role()) {
    case QAccessible::StaticText:
        element = document().call<val>("createElement", val(firstText ? "h1" : "h2"));
        element.set("textContent", fromQString(name));
        return element;
    case QAccessible::Graphic:
        element = document().call<val>("createElement", val("div"));
        element.call<void>("setAttribute", val("role"), val("img"));
        break;
    case QAccessible::RadioButton:
        element = document().call<val>("createElement", val("input"));
        element.set("type", val("radio"));
        element.set("name", val("codes"));
        break;
    case QAccessible::EditableText:
        element = document().call<val>("createElement",
                                       val(control->state().multiLine ? "textarea" : "input"));
        element.set("readOnly", control->state().readOnly != 0);
        break;
    default:
        return element;
    }
    element.call<void>("setAttribute", val("aria-label"), fromQString(name));
    const QString description = control->text(QAccessible::Description);
    if (!description.isEmpty())
        element.call<void>("setAttribute", val("aria-description"), fromQString(description));
    if (control->state().focusable && control->role() == QAccessible::Graphic)
        element.set("tabIndex", 0);
    return element;
}

// The focus chain of the window's widgets: the page's keyboard order follows the window's.
int focusIndex(QWidget &window, QObject *object)
{
    int index = 0;
    for (QWidget *widget = window.nextInFocusChain(); widget != &window;
         widget = widget->nextInFocusChain(), ++index) {
        if (widget == object)
            return index;
    }
    return INT_MAX;
}

// The selection, or the caret where nothing is selected, from its start to its end.
std::pair<int, int> caretOf(QAccessibleTextInterface *text)
{
    int start = 0;
    int end = 0;
    if (text->selectionCount() > 0)
        text->selection(0, &start, &end);
    else
        start = end = text->cursorPosition();
    return {start, end};
}

class PageMirror
{
public:
    void build(QWidget &window);
    void follow(QAccessibleEvent *event);
    void onPageEvent(val event);

private:
    bool focusFocusedControl() const;
    void showCaret(const MirroredControl &control) const;
    void sync(bool announce);
    const MirroredControl *controlOf(val element) const;
    const MirroredControl *controlOf(QObject *object) const;

    QPointer<QWidget> m_window;
    std::vector<MirroredControl> m_controls;
    val m_canvas = val::null();
    val m_announcement = val::null();
};

PageMirror &mirror()
{
    static PageMirror pageMirror;
    return pageMirror;
}

void followUpdate(QAccessibleEvent *event)
{
    mirror().follow(event);
}

void onPageEvent(val event)
{
    mirror().onPageEvent(event);
}

void PageMirror::build(QWidget &window)
{
    m_window = &window;
    m_canvas = document().call<val>("getElementById", val("window"));
    val container = document().call<val>("getElementById", val("controls"));
    QAccessibleInterface *root = QAccessible::queryAccessibleInterface(&window);
    const val listener = val::module_property("statuscodesPageEvent");

    // Children come in reading order; the elements stand in the page in the window's focus
    // order, which is the order Tab follows, and are read in reading order.
    std::vector<int> focusOrder;
    val readingOrder = val::array();
    bool firstText = true;
    for (int i = 0; i < root->childCount(); ++i) {
        QAccessibleInterface *control = root->child(i);
        if (control->state().invisible)
            continue;
        val element = createElement(control, firstText);
        if (element.isNull())
            continue;
        firstText = firstText && control->role() != QAccessible::StaticText;
        const QString id = QStringLiteral("control-%1").arg(m_controls.size());
        element.set("id", fromQString(id));
        // The control's whole rectangle: an option button takes a click anywhere in it, where
        // Qt's accessible rectangle of a radio button holds its indicator and caption alone.
        const auto *widget = qobject_cast<QWidget *>(control->object());
        const QRect rect(widget->mapTo(&window, QPoint()), widget->size());
        val style = element["style"];
        style.set("left", fromQString(QStringLiteral("%1px").arg(rect.x())));
        style.set("top", fromQString(QStringLiteral("%1px").arg(rect.y())));
        style.set("width", fromQString(QStringLiteral("%1px").arg(rect.width())));
        style.set("height", fromQString(QStringLiteral("%1px").arg(rect.height())));
        element.call<void>("addEventListener", val("change"), listener);
        element.call<void>("addEventListener", val("focus"), listener);
        element.call<void>("addEventListener", val("selectionchange"), listener);
        readingOrder.call<void>("push", fromQString(id));
        focusOrder.push_back(control->state().focusable ? focusIndex(window, control->object())
                                                        : INT_MAX);
        m_controls.push_back({control->object(), control->role(), element});
    }
    std::vector<std::size_t> placing(m_controls.size());
    for (std::size_t i = 0; i < placing.size(); ++i)
        placing[i] = i;
    std::stable_sort(placing.begin(), placing.end(), [&focusOrder](std::size_t a, std::size_t b) {
        return focusOrder[a] < focusOrder[b];
    });
    for (std::size_t i : placing)
        container.call<void>("appendChild", m_controls[i].element);

    // The result of a pick is announced once, here; the text box itself is not live.
    m_announcement = document().call<val>("createElement", val("div"));
    m_announcement.set("id", val("announcement"));
    m_announcement.call<void>("setAttribute", val("aria-live"), val("polite"));
    container.call<void>("appendChild", m_announcement);
    readingOrder.call<void>("push", val("announcement"));
    container.call<void>("setAttribute", val("aria-owns"),
                         readingOrder.call<val>("join", val(" ")));

    // Qt's compositor takes every key pressed on the canvas, Tab included, and its focus chain
    // wraps, so Tab would never leave the window. Tab goes on from the focused control's
    // element instead, through the page's order, which is the window's, and out at either end.
    val::global("window").call<void>("addEventListener", val("keydown"), listener, val(true));
    sync(false);
    // The page starts where the window does, in the text box, so that a screen reader reads it
    // first and Tab goes on from it.
    focusFocusedControl();
}

const MirroredControl *PageMirror::controlOf(val element) const
{
    for (const MirroredControl &control : m_controls) {
        if (control.element.strictlyEquals(element))
            return &control;
    }
    return nullptr;
}

const MirroredControl *PageMirror::controlOf(QObject *object) const
{
    for (const MirroredControl &control : m_controls) {
        if (object && control.object == object)
            return &control;
    }
    return nullptr;
}

bool PageMirror::focusFocusedControl() const
{
    QAccessibleInterface *root = QAccessible::queryAccessibleInterface(m_window.data());
    QAccessibleInterface *focused = root ? root->focusChild() : nullptr;
    const MirroredControl *control = controlOf(focused ? focused->object() : nullptr);
    if (control)
        control->element.call<void>("focus");
    return control;
}

void PageMirror::onPageEvent(val event)
{
    const std::string type = event["type"].as<std::string>();
    if (type == "keydown") {
        if (!event["target"].strictlyEquals(m_canvas) || event["key"].as<std::string>() != "Tab"
            || event["ctrlKey"].as<bool>() || event["altKey"].as<bool>()
            || event["metaKey"].as<bool>() || !m_window)
            return;
        if (focusFocusedControl())
            event.call<void>("stopPropagation");
        return;
    }
    const MirroredControl *control = controlOf(event["target"]);
    QAccessibleInterface *iface =
        control ? QAccessible::queryAccessibleInterface(control->object.data()) : nullptr;
    QAccessibleActionInterface *actions = iface ? iface->actionInterface() : nullptr;
    if (!actions)
        return;
    // Focus moved on the page comes from the keyboard or a screen reader: the window shows it
    // as it shows the focus moved by Tab.
    if (type == "focus" && !iface->state().focused) {
        m_window->setAttribute(Qt::WA_KeyboardFocusChange);
        actions->doAction(QAccessibleActionInterface::setFocusAction());
    }
    // The caret and the selection that the keyboard or a screen reader moves in the page's text
    // box are the window's, which shows them and scrolls to them.
    if (type == "selectionchange" && control->element.strictlyEquals(document()["activeElement"])) {
        QAccessibleTextInterface *text = iface->textInterface();
        const int start = control->element["selectionStart"].as<int>();
        const int end = control->element["selectionEnd"].as<int>();
        const bool backward =
            control->element["selectionDirection"].as<std::string>() == "backward";
        if (start == end && text->cursorPosition() != start)
            text->setCursorPosition(start);
        else if (start != end && caretOf(text) != std::make_pair(start, end))
            text->setSelection(0, backward ? end : start, backward ? start : end);
    }
    // A radio button checked on the page, by a click, Space, an arrow key or a screen reader's
    // default action, is checked in the window at once: its press action would show the button
    // pressed for a while first.
    if (type == "change" && control->element["checked"].as<bool>() && !iface->state().checked)
        actions->doAction(QAccessibleActionInterface::toggleAction());
}

void PageMirror::follow(QAccessibleEvent *event)
{
    // Updates made while the window is being built come before its elements do.
    if (!m_window)
        return;
    switch (event->type()) {
    case QAccessible::Focus: {
        // A control focused in the window takes the page's focus, unless the canvas has it,
        // where keys go to the window itself (its context menu, the box's selection).
        const MirroredControl *control = controlOf(event->object());
        const val active = document()["activeElement"];
        if (control && !active.strictlyEquals(m_canvas) && !active.strictlyEquals(control->element))
            control->element.call<void>("focus");
        break;
    }
    // The window's popup menus are not mirrored: keys go to the window from the menu on, until
    // Tab leaves the canvas.
    case QAccessible::PopupMenuStart:
        m_canvas.call<void>("focus");
        break;
    case QAccessible::TextCaretMoved:
    case QAccessible::TextSelectionChanged:
        if (const MirroredControl *control = controlOf(event->object()))
            showCaret(*control);
        break;
    case QAccessible::StateChanged:
    case QAccessible::ValueChanged:
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved:
    case QAccessible::TextUpdated:
        sync(true);
        break;
    default:
        break;
    }
}

// The window's caret and selection in the page's text box, where a screen reader reads them.
void PageMirror::showCaret(const MirroredControl &control) const
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(control.object.data());
    QAccessibleTextInterface *text = iface ? iface->textInterface() : nullptr;
    if (!text)
        return;
    const auto [start, end] = caretOf(text);
    const char *direction =
        text->cursorPosition() == start && start != end ? "backward" : "forward";
    if (control.element["selectionStart"].as<int>() != start
        || control.element["selectionEnd"].as<int>() != end)
        control.element.call<void>("setSelectionRange", start, end, val(direction));
}

void PageMirror::sync(bool announce)
{
    for (MirroredControl &control : m_controls) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(control.object.data());
        if (!iface)
            continue;
        if (control.role == QAccessible::RadioButton) {
            control.element.set("checked", iface->state().checked != 0);
        } else if (control.role == QAccessible::EditableText) {
            QAccessibleTextInterface *text = iface->textInterface();
            const val value = fromQString(text->text(0, text->characterCount()));
            if (control.element["value"].strictlyEquals(value))
                continue;
            control.element.set("value", value);
            showCaret(control);
            // The box is rewritten once per pick, and holds the result as soon as it is: the
            // result is announced once, whole.
            if (announce)
                m_announcement.set("textContent", value);
        }
    }
}

} // namespace

EMSCRIPTEN_BINDINGS(statuscodesPageMirror)
{
    emscripten::function("statuscodesPageEvent", &onPageEvent);
}

void activateAccessibility()
{
    QAccessible::installUpdateHandler(followUpdate);
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
}

void mirrorIntoPage(QWidget &window)
{
    mirror().build(window);
}
