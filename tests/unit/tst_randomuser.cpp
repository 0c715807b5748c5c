// A seeded random user at the window: thousands of clicks, keys and wheel turns, after each of
// which the text box, the option buttons, the layout and the focus must still be as designed.
#include "designed.h"
#include "statusform.h"
#include "textbox.h"
#include "toolkittranslation.h"

#include <QApplication>
#include <QButtonGroup>
#include <QElapsedTimer>
#include <QKeySequence>
#include <QPointer>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include <array>
#include <vector>

namespace {

// Enough to meet every control in every state many times over, few enough that a sanitizer
// build still finishes well within a minute.
constexpr int eventsPerSeed = 7000;
// Without the environment variable the test runs once for each of these, as a data row with a
// window and a generator of its own, so a failure under one seed does not stop the others.
constexpr std::array<quint32, 3> defaultSeeds {11u, 20240611u, 2718281828u};
const char seedVariable[] = "STATUSCODES_RANDOM_SEED";
// The log is cut to its newest ten events, enough for a report to show what led up to a fault.
constexpr int logLength = 10;

const QString crLf = QStringLiteral("\r\n");

// The enumerators double as indexes into the kinds table and m_counts, so a new kind needs its
// table row at the same position. KindCount is only the size of both and is never drawn as an
// event.
enum Kind {
    Click,
    DoubleClick,
    Drag,
    Wheel,
    Tab,
    Backtab,
    Arrow,
    Space,
    Enter,
    Typing,
    Erase,
    Clipboard,
    FocusText,
    KindCount
};

// A weight is a share of the sum of all weights, not an absolute chance, so changing one shifts
// the chance of the rest.
struct KindInfo
{
    const char *name;
    int weight;
};

// Rows stand in the order of Kind. The weights add up to 100, so each reads as a percentage: 30 of
// 100 freely drawn events are clicks. Events forced after "focus text" bypass this table.
constexpr std::array<KindInfo, KindCount> kinds {{
    {"click", 30},
    {"double click", 5},
    {"drag", 4},
    {"wheel", 8},
    {"tab", 8},
    {"backtab", 5},
    {"arrow", 12},
    {"space", 6},
    {"enter", 4},
    {"typing", 8},
    {"erase", 4},
    {"clipboard", 4},
    {"focus text", 2},
}};

// Once the text box has been focused on purpose, one of these follows, so that the read-only
// box meets every key that would edit it.
constexpr std::array<Kind, 5> editingKinds {Typing, Erase, Clipboard, Space, Enter};

// The text is cut to 70 characters before the line ends are escaped, so an escape is never split,
// though the result can be a little longer than 70. Only text that was cut ends in dots.
QString quoted(const QString &text)
{
    constexpr int shownLength = 70;
    QString shown = text.left(shownLength);
    shown.replace(u'\r', QLatin1String("\\r")).replace(u'\n', QLatin1String("\\n"));
    return u'"' + shown
        + (text.size() > shownLength ? QStringLiteral("...\"") : QStringLiteral("\""));
}

QString pointText(QPoint at)
{
    return QStringLiteral("(%1,%2)").arg(at.x()).arg(at.y());
}

QString rectText(const QRect &rect)
{
    return QStringLiteral("(%1,%2 %3x%4)")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height());
}

// Control and Shift are the only modifiers that randomModifiers hands out, so no others need a
// name here.
QString modifierText(Qt::KeyboardModifiers modifiers)
{
    QString text;
    if (modifiers & Qt::ControlModifier)
        text += QStringLiteral("Ctrl+");
    if (modifiers & Qt::ShiftModifier)
        text += QStringLiteral("Shift+");
    return text;
}

QString buttonText(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return QStringLiteral("left");
    case Qt::RightButton:
        return QStringLiteral("right");
    default:
        return QStringLiteral("middle");
    }
}

// Holds the window's state as found at construction and measures every later state against it. The
// test calls step() once per event; step() chooses a kind, act() sends it, and check() then
// compares the window with the snapshot and with the designed texts. All chance comes from
// m_random, so an added, dropped or moved draw changes every event after it. A timer runs
// alongside to end event loops that an event may start.
class RandomUser
{
public:
    RandomUser(StatusForm &form, quint32 seed);

    // An empty string means that the window is as designed; otherwise the string describes the
    // first fault found. It draws no random numbers, so an extra call does not change the events
    // that follow.
    QString check() const;
    QString step(int number);
    QString report(const QString &fault, int number) const;
    QString tally() const;
    int picks() const { return m_picks; }

private:
    // The name is kept beside the pointer because the QPointer turns null when the widget is
    // deleted, and the fault must still say which control is gone.
    struct Control
    {
        QPointer<QWidget> widget;
        QString name;
        QRect geometry;
        bool visible;
    };

    // Searches the whole tree below the form by object name and type. A missing control ends the
    // program, so callers use the result without a null check.
    template<typename T> T *control(const QString &name) const
    {
        auto *widget = m_form.findChild<T *>(name);
        if (!widget)
            qFatal("no control %s", qPrintable(name));
        return widget;
    }

    Kind randomKind();
    QString act(Kind kind);
    QString click(bool twice);
    QString drag();
    QString wheel();
    QString key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    QString type();
    QString focusText();

    QPoint randomPoint();
    QPoint randomEdgePoint();
    Qt::MouseButton randomButton();
    Qt::KeyboardModifiers randomModifiers(int shiftPercent, int controlPercent);
    QChar randomPrintable();
    QWidget *keyTarget() const;
    QString describe(const QWidget *widget) const;
    QString placeOf(QPoint at) const;
    void remember(const QString &event);
    int closePopups();
    bool activateAgain();
    void endNestedLoop();

    StatusForm &m_form;
    // Mouse events go to this native window and not to a widget, so that Qt itself finds the
    // receiver, as it does for a real mouse.
    QWindow *m_window;
    const quint32 m_seed;
    QRandomGenerator m_random;
    TextBox *m_box;
    std::array<QRadioButton *, 7> m_options {};
    QButtonGroup *m_group;
    std::vector<Control> m_controls;
    std::vector<QPointer<QWidget>> m_hidden;
    QSize m_size;
    // The text the box holds before any pick. It may stay only until the first pick and must not
    // come back after it.
    QString m_reading;
    QString m_readingShown;
    // Set once the box has held something other than the reading text, and never cleared.
    bool m_picked = false;
    // Set by focusText() and used up by the next step(), which then draws from editingKinds.
    bool m_editNext = false;
    std::array<int, KindCount> m_counts {};
    int m_picks = 0;
    int m_popups = 0;
    int m_nestedLoops = 0;
    int m_activations = 0;
    QStringList m_log;
    // A member and declared last, so it is destroyed first and its callback cannot fire on a user
    // whose other members are gone.
    QTimer m_nestedLoopGuard;
};

// The form must be shown already, since its window handle is needed. Members are initialized in
// the order of their declaration: control() reads m_form, and both reading texts read m_box, so
// those two must stay declared ahead of their users.
RandomUser::RandomUser(StatusForm &form, quint32 seed)
    : m_form(form)
    , m_window(form.windowHandle())
    , m_seed(seed)
    , m_random(seed)
    , m_box(control<TextBox>(QStringLiteral("Text1(0)")))
    , m_group(form.findChild<QButtonGroup *>())
    , m_size(form.size())
    , m_reading(m_box->text())
    , m_readingShown(m_box->toPlainText())
{
    if (!m_window || !m_group)
        qFatal("the window is not shown or has no button group");
    // The number in the name is also the index in m_options. check() relies on it being the
    // button's id in the group and the argument of Designed::result() as well.
    for (int i = 0; i < int(m_options.size()); ++i)
        m_options[i] = control<QRadioButton>(QStringLiteral("Option1(%1)").arg(i));
    // Only the form's direct children are recorded. The inner parts of a control, such as a scroll
    // bar, may move or hide as the control sees fit.
    for (QWidget *child : form.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        m_controls.push_back({child, child->objectName(), child->geometry(), child->isVisible()});
    for (const QString &name : {QStringLiteral("Text1(1)"), QStringLiteral("List1(0)")})
        m_hidden.emplace_back(control<QWidget>(name));

    // A scroll bar's context menu runs an event loop of its own; left open, it would hold up
    // the run, so whatever such loop starts is ended as a user would end it.
    m_nestedLoopGuard.setInterval(5);
    QObject::connect(&m_nestedLoopGuard, &QTimer::timeout, [this] { endNestedLoop(); });
    m_nestedLoopGuard.start();
}

// The order matters: deleted controls are found before anything is read through their pointers,
// and the buttons are settled before the text, because the checked button decides which text to
// expect.
QString RandomUser::check() const
{
    if (!m_form.isVisible())
        return QStringLiteral("the window was hidden");
    if (m_form.size() != m_size)
        return QStringLiteral("the window is %1x%2, not %3x%4")
            .arg(m_form.width())
            .arg(m_form.height())
            .arg(m_size.width())
            .arg(m_size.height());
    for (const Control &control : m_controls) {
        if (!control.widget)
            return control.name + QStringLiteral(" was deleted");
        if (control.widget->geometry() != control.geometry)
            return QStringLiteral("%1 lies at %2, not %3")
                .arg(control.name, rectText(control.widget->geometry()),
                     rectText(control.geometry));
        if (control.widget->isVisible() != control.visible)
            return control.name
                + (control.visible ? QStringLiteral(" was hidden") : QStringLiteral(" was shown"));
    }

    // The application's focus widget and the one the form remembers can differ, for instance while
    // the window is inactive, so both are looked at. The focus may also sit in an inner part of a
    // hidden control, hence the test for an ancestor.
    for (const QPointer<QWidget> &hidden : m_hidden)
        for (const QWidget *focus : {QApplication::focusWidget(), m_form.focusWidget()})
            if (focus && (focus == hidden || hidden->isAncestorOf(focus)))
                return QStringLiteral("the hidden %1 has the focus").arg(hidden->objectName());

    // QButtonGroup::checkedId() also gives -1 when nothing is checked, so the comparison with the
    // group below needs no special case for that state.
    int checked = -1;
    QStringList checkedNames;
    for (int i = 0; i < int(m_options.size()); ++i) {
        if (m_options[i]->isChecked()) {
            checked = i;
            checkedNames << m_options[i]->objectName();
        }
    }
    if (checkedNames.size() > 1)
        return QStringLiteral("%1 option buttons are checked: %2")
            .arg(checkedNames.size())
            .arg(checkedNames.join(QStringLiteral(", ")));
    if (m_group->checkedId() != checked)
        return QStringLiteral("the button group has %1 checked, the buttons %2")
            .arg(m_group->checkedId())
            .arg(checked);

    const QString text = m_box->text();
    const QString shown = m_box->toPlainText();
    // The reading text is right only while nothing was ever picked and no button is checked. Here
    // the function returns early, as there is no designed result to compare with yet.
    if (text == m_reading) {
        if (m_picked)
            return QStringLiteral("the reading text came back after a pick");
        if (checked >= 0)
            return QStringLiteral(
                       "Option1(%1) is checked, but the box still holds the reading text")
                .arg(checked);
        if (shown != m_readingShown)
            return QStringLiteral("the box holds the reading text but shows %1").arg(quoted(shown));
        return {};
    }
    if (checked < 0)
        return QStringLiteral("the box holds %1, but no option button is checked")
            .arg(quoted(text));
    const QString expected = Designed::result(checked);
    if (text != expected)
        return QStringLiteral("Option1(%1) is checked, so the box should hold %2, but it holds %3")
            .arg(checked)
            .arg(quoted(expected), quoted(text));
    // The box's own text keeps CR LF, while the text on show has a bare line feed for each line
    // end, so the expected text is converted before the two are compared.
    const QString expectedShown = QString(expected).replace(crLf, QStringLiteral("\n"));
    if (shown != expectedShown)
        return QStringLiteral("the box holds the lines of Option1(%1), but shows %2, not %3")
            .arg(checked)
            .arg(quoted(shown), quoted(expectedShown));
    return {};
}

// Sends one event, lets the window settle, checks it, tidies up after the event and checks again
// if the tidying did anything. Returns the fault, or an empty string to go on.
QString RandomUser::step(int number)
{
    // Kept for counting picks: only a text that differs from this one afterwards counts.
    const QString before = m_box->text();
    const Kind kind =
        m_editNext ? editingKinds[m_random.bounded(int(editingKinds.size()))] : randomKind();
    // Cleared before act(), because focusText() sets it there for the following step; clearing it
    // later would lose that request.
    m_editNext = false;
    ++m_counts[kind];

    // The event is sent while its log line is being built: act() performs it and returns the
    // description.
    remember(QStringLiteral("#%1 %2").arg(number).arg(act(kind)));
    // Work that the event left in the queue must be done before the check, or the check would
    // judge a half-updated window.
    QCoreApplication::processEvents();
    QString fault = check();
    // The text box's context menu stays open after a right click; the next event comes only
    // once it is closed, and the window must be whole again then too.
    if (fault.isEmpty()) {
        // Both calls are made in turn whatever the first returns, as a window can lose its
        // activation without a popup being left open.
        const bool closed = closePopups() > 0;
        const bool activated = activateAgain();
        if (closed)
            m_log.last() += QStringLiteral(", then its popup closed");
        if (activated)
            m_log.last() += QStringLiteral(", then the window activated again");
        if (closed || activated)
            fault = check();
    }

    const QString after = m_box->text();
    // A click on the button already checked leaves the text the same and is not counted. The count
    // therefore holds changes of the result, not clicks on buttons.
    if (after != before && after != m_reading)
        ++m_picks;
    // Set only after this step's checks, so a return to the reading text is reported from the next
    // step on.
    if (after != m_reading)
        m_picked = true;
    return fault;
}

// The seed fills both places marked %1. The fault and the log go in through a single arg() call
// with several arguments, so a percent sign typed by the random user and followed by a digit is
// not taken for a place marker.
QString RandomUser::report(const QString &fault, int number) const
{
    return QStringLiteral("seed %1, event %2 of %3: %4\nlast events:\n  %5\nreplay: %6=%1")
        .arg(m_seed)
        .arg(number)
        .arg(eventsPerSeed)
        .arg(fault, m_log.join(QStringLiteral("\n  ")), QLatin1String(seedVariable));
}

QString RandomUser::tally() const
{
    QStringList counts;
    for (int kind = 0; kind < KindCount; ++kind)
        counts << QStringLiteral("%1 %2").arg(QLatin1String(kinds[kind].name)).arg(m_counts[kind]);
    return QStringLiteral("%1 picks; %2; %3 popups closed, %4 nested loops ended, %5 times "
                          "activated again")
        .arg(m_picks)
        .arg(counts.join(QStringLiteral(", ")))
        .arg(m_popups)
        .arg(m_nestedLoops)
        .arg(m_activations);
}

// Draws a number below the sum of the weights and subtracts one weight after another until it
// falls below zero. A roll of 33 gives 33 - 30 = 3 for a click, then 3 - 5 = -2, so it is a double
// click; 29 is the last roll that gives a click. As the roll is less than the sum, the loop always
// returns.
Kind RandomUser::randomKind()
{
    int total = 0;
    for (const KindInfo &kind : kinds)
        total += kind.weight;
    int roll = m_random.bounded(total);
    for (int kind = 0; kind < KindCount; ++kind) {
        roll -= kinds[kind].weight;
        if (roll < 0)
            return Kind(kind);
    }
    Q_UNREACHABLE();
}

// Sends one event of the given kind and returns its description for the log. Only the kind that
// was chosen draws further random numbers.
QString RandomUser::act(Kind kind)
{
    switch (kind) {
    case Click:
        return click(false);
    case DoubleClick:
        return click(true);
    case Drag:
        return drag();
    case Wheel:
        return wheel();
    case Tab:
        return key(Qt::Key_Tab);
    case Backtab:
        // Keyboards send Backtab with Shift held; some code sends it bare.
        return key(Qt::Key_Backtab, m_random.bounded(2) ? Qt::ShiftModifier : Qt::NoModifier);
    case Arrow: {
        static constexpr Qt::Key arrows[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right};
        static constexpr Qt::Key jumps[] = {Qt::Key_Home, Qt::Key_End, Qt::Key_PageUp,
                                            Qt::Key_PageDown};
        // Four in five are plain arrow keys; the fifth jumps by a page or to an end.
        const Qt::Key pressed =
            m_random.bounded(5) ? arrows[m_random.bounded(4)] : jumps[m_random.bounded(4)];
        return key(pressed, randomModifiers(20, 10));
    }
    case Space:
        return key(Qt::Key_Space);
    case Enter:
        // The main Enter key and the one on the keypad are different key codes in Qt, and the
        // latter comes with the keypad modifier.
        return m_random.bounded(2) ? key(Qt::Key_Return) : key(Qt::Key_Enter, Qt::KeypadModifier);
    case Typing:
        return type();
    case Erase:
        return key(m_random.bounded(2) ? Qt::Key_Backspace : Qt::Key_Delete,
                   randomModifiers(0, 15));
    case Clipboard: {
        static constexpr Qt::Key keys[] = {Qt::Key_A, Qt::Key_C, Qt::Key_V, Qt::Key_X};
        // Select all, copy, paste and cut, each as its Ctrl shortcut.
        return key(keys[m_random.bounded(4)], Qt::ControlModifier);
    }
    case FocusText:
        return focusText();
    case KindCount:
        break;
    }
    Q_UNREACHABLE();
}

QString RandomUser::click(bool twice)
{
    const QPoint at = randomPoint();
    const Qt::MouseButton button = randomButton();
    const Qt::KeyboardModifiers modifiers = randomModifiers(10, 5);
    // The description is built before the click is sent, since the click may open or change what
    // lies under the point.
    const QString event = QStringLiteral("%1%2 %3 at %4 on %5")
                              .arg(modifierText(modifiers), buttonText(button),
                                   twice ? QStringLiteral("double click") : QStringLiteral("click"),
                                   pointText(at), placeOf(at));
    if (twice)
        QTest::mouseDClick(m_window, button, modifiers, at);
    else
        QTest::mouseClick(m_window, button, modifiers, at);
    return event;
}

// Presses at one point, moves over one to three others and releases at the last. The release may
// thus fall on another control than the press, or on the background.
QString RandomUser::drag()
{
    const Qt::MouseButton button = m_random.bounded(10) ? Qt::LeftButton : Qt::RightButton;
    QPoint at = randomPoint();
    QString event =
        QStringLiteral("%1 drag from %2 on %3").arg(buttonText(button), pointText(at), placeOf(at));
    QTest::mousePress(m_window, button, {}, at);
    for (int moves = 1 + m_random.bounded(3); moves > 0; --moves) {
        at = randomPoint();
        event += QStringLiteral(" over %1 on %2").arg(pointText(at), placeOf(at));
        QTest::mouseMove(m_window, at);
    }
    QTest::mouseRelease(m_window, button, {}, at);
    return event;
}

QString RandomUser::wheel()
{
    const QPoint at = randomPoint();
    // The event is sent straight to a widget, so the one under the point must be found here; over
    // the background it is the form itself.
    QWidget *target = m_form.childAt(at);
    if (!target)
        target = &m_form;
    // Qt counts a wheel turn in eighths of a degree, and 120 is one notch of a usual mouse. The
    // values below it stand for finer wheels that report parts of a notch.
    static constexpr int steps[] = {15, 40, 120, 240, 360};
    const int delta = steps[m_random.bounded(5)] * (m_random.bounded(2) ? 1 : -1);
    const bool sideways = m_random.bounded(8) == 0;
    const QPoint angle = sideways ? QPoint(delta, 0) : QPoint(0, delta);
    const Qt::KeyboardModifiers modifiers = randomModifiers(10, 10);
    const QString event =
        QStringLiteral("%1wheel %2 %3 at %4 on %5")
            .arg(modifierText(modifiers),
                 sideways ? QStringLiteral("sideways") : QStringLiteral("up/down"))
            .arg(delta)
            .arg(pointText(at), placeOf(at));
    // The first position is in the target's coordinates and the second in the screen's. The pixel
    // distance stays empty, as for a wheel that reports angles only.
    QWheelEvent turn(target->mapFrom(&m_form, at), m_form.mapToGlobal(at), QPoint(), angle,
                     Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &turn);
    return event;
}

QString RandomUser::key(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // Found and described before the key is sent, because a key such as Tab may move the focus
    // elsewhere.
    QWidget *target = keyTarget();
    const QString event =
        QStringLiteral("%1 to %2")
            .arg(QKeySequence(QKeyCombination(modifiers, key)).toString(QKeySequence::PortableText),
                 describe(target));
    QTest::keyClick(target, key, modifiers);
    return event;
}

QString RandomUser::type()
{
    QWidget *target = keyTarget();
    const QChar typed = randomPrintable();
    // As the keyboard reports it: the key of the capital letter, Shift held for a capital.
    const auto pressed = Qt::Key(typed.toUpper().unicode());
    // Both 'ж' and 'Ж' press the key Ж, and only the second holds Shift. Digits and signs have no
    // case: they keep their own code as the key and come without Shift.
    const Qt::KeyboardModifiers modifiers = typed.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
    const QString event = QStringLiteral("type '%1' to %2").arg(typed).arg(describe(target));
    // The character goes along with the key, because the key code alone is the same for a small
    // and a capital letter.
    QTest::sendKeyEvent(QTest::Click, target, pressed, QString(typed), modifiers);
    return event;
}

// The point is taken inside the viewport and not the whole box, so the click cannot land on the
// frame or a scroll bar. It is then mapped to the form, because the click goes to the window.
QString RandomUser::focusText()
{
    const QWidget *viewport = m_box->viewport();
    const QPoint at = viewport->mapTo(
        &m_form, QPoint(m_random.bounded(viewport->width()), m_random.bounded(viewport->height())));
    const QString event = QStringLiteral("left click at %1 on %2 to focus it, then a key")
                              .arg(pointText(at), placeOf(at));
    QTest::mouseClick(m_window, Qt::LeftButton, {}, at);
    m_editNext = true;
    return event;
}

// Of 20 rolls, 8 take any point of the window, 6 a point in a control's recorded place, 3 a point
// of the background and 3 a point at an edge. Whatever is chosen, the result lies inside the
// window.
QPoint RandomUser::randomPoint()
{
    const int width = m_size.width();
    const int height = m_size.height();
    QPoint at;
    const int roll = m_random.bounded(20);
    if (roll < 8) {
        at = QPoint(m_random.bounded(width), m_random.bounded(height));
    } else if (roll < 14) {
        // Hidden controls too: their place belongs to whatever shows there.
        const QRect area = m_controls[m_random.bounded(int(m_controls.size()))].geometry;
        at = QPoint(area.x() + m_random.bounded(area.width()),
                    area.y() + m_random.bounded(area.height()));
    } else if (roll < 17) {
        // The tries are limited so that a window covered by controls cannot hang the run; after
        // 100 misses the last point is used, whatever lies there.
        for (int tries = 0; tries < 100; ++tries) {
            at = QPoint(m_random.bounded(width), m_random.bounded(height));
            if (!m_form.childAt(at))
                break;
        }
    } else {
        at = randomEdgePoint();
    }
    // Edge points may lie one pixel outside. In a window 300 wide, x = 300 becomes 299 and x = -1
    // becomes 0.
    at.setX(qBound(0, at.x(), width - 1));
    at.setY(qBound(0, at.y(), height - 1));
    // QTest takes the point 0,0 for the centre of the window.
    if (at.isNull())
        at.setY(1);
    return at;
}

// Gives a point on a border or one pixel to either side of it, where an off-by-one in the hit test
// would show. Two times in three the border is a control's, otherwise the window's. The point can
// lie outside the window; randomPoint() brings it back.
QPoint RandomUser::randomEdgePoint()
{
    QRect area = m_form.rect();
    if (m_random.bounded(3))
        area = m_controls[m_random.bounded(int(m_controls.size()))].geometry;
    // The upper limit is excluded, so this is -1, 0 or 1. QRect's right() is the last column
    // inside: for x = 10 and a width of 50 it is 59, and the points tried there are 58, 59 and 60,
    // the last already outside.
    const int off = m_random.bounded(-1, 2);
    const int alongX = area.x() + m_random.bounded(area.width());
    const int alongY = area.y() + m_random.bounded(area.height());
    switch (m_random.bounded(5)) {
    case 0:
        return QPoint(area.left() + off, alongY);
    case 1:
        return QPoint(area.right() + off, alongY);
    case 2:
        return QPoint(alongX, area.top() + off);
    case 3:
        return QPoint(alongX, area.bottom() + off);
    default: {
        const QPoint corners[] = {area.topLeft(), area.topRight(), area.bottomLeft(),
                                  area.bottomRight()};
        // The vertical offset is drawn separately, so a corner is also met diagonally.
        return corners[m_random.bounded(4)] + QPoint(off, m_random.bounded(-1, 2));
    }
    }
}

// 80 in 100 are left clicks, 12 right and 8 middle.
Qt::MouseButton RandomUser::randomButton()
{
    const int roll = m_random.bounded(100);
    if (roll < 80)
        return Qt::LeftButton;
    return roll < 92 ? Qt::RightButton : Qt::MiddleButton;
}

// One roll decides, so Shift and Control are never held together. With 20 and 10, rolls 0 to 19
// give Shift, 20 to 29 Control and the rest neither. The two percentages must not add up to more
// than 100.
Qt::KeyboardModifiers RandomUser::randomModifiers(int shiftPercent, int controlPercent)
{
    const int roll = m_random.bounded(100);
    if (roll < shiftPercent)
        return Qt::ShiftModifier;
    if (roll < shiftPercent + controlPercent)
        return Qt::ControlModifier;
    return Qt::NoModifier;
}

QChar RandomUser::randomPrintable()
{
    static const QString others = QStringLiteral("ЁёЍѝЇїІіЄєЃѓ№«»–—„“§°€");
    switch (m_random.bounded(3)) {
    case 0:
        // Gives 0x21 to 0x7E, the visible ASCII characters. The blank is left out here, as Space
        // is an event of its own.
        return QChar(0x21 + m_random.bounded(0x7F - 0x21));
    case 1:
        // The 64 code points from 0x0410 to 0x044F are the letters А to я; Cyrillic letters
        // outside that block come from the list above.
        return QChar(0x0410 + m_random.bounded(0x40));
    default:
        return others.at(m_random.bounded(int(others.size())));
    }
}

// With no widget in focus, keys go to the form, so there is always a receiver.
QWidget *RandomUser::keyTarget() const
{
    QWidget *focus = QApplication::focusWidget();
    return focus ? focus : &m_form;
}

// Climbs to the ancestor that sits directly on the form and names that first, so an inner part
// reads as the control's name, a slash and its own name. A widget whose chain of parents never
// meets the form gets only its own name.
QString RandomUser::describe(const QWidget *widget) const
{
    if (!widget || widget == &m_form)
        return QStringLiteral("the window");
    const QWidget *control = widget;
    while (control->parentWidget() && control->parentWidget() != &m_form)
        control = control->parentWidget();
    // Widgets without an object name are named by their class.
    auto nameOf = [](const QWidget *named) {
        return named->objectName().isEmpty() ? QString::fromLatin1(named->metaObject()->className())
                                             : named->objectName();
    };
    if (!control->parentWidget())
        return nameOf(widget);
    return control == widget ? nameOf(control) : nameOf(control) + u'/' + nameOf(widget);
}

QString RandomUser::placeOf(QPoint at) const
{
    const QWidget *under = m_form.childAt(at);
    return under ? describe(under) : QStringLiteral("the background");
}

void RandomUser::remember(const QString &event)
{
    m_log << event;
    while (m_log.size() > logLength)
        m_log.removeFirst();
}

// Closes the active popup until none is left, since closing one can bring another to the front,
// and returns how many close calls it made. It gives up after the sixth.
int RandomUser::closePopups()
{
    int closed = 0;
    while (QWidget *popup = QApplication::activePopupWidget()) {
        popup->close();
        // A popup that will not close must not hold up the run; the checks then see the rest.
        if (++closed > 5)
            break;
    }
    if (closed) {
        // processEvents() alone does not carry out deferred deletions, so they are sent
        // explicitly. A popup that deletes itself on closing is then really gone before the next
        // check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    m_popups += closed;
    return closed;
}

// Qt's offscreen platform leaves no window active once a popup has closed at a click outside
// it; a window manager gives the activation back to the window, and so does the random user.
bool RandomUser::activateAgain()
{
    // Both levels are asked, the window system's focus window and the widgets' active window,
    // since one alone may lag behind the other.
    if (QGuiApplication::focusWindow() == m_window && QApplication::activeWindow() == &m_form)
        return false;
    m_window->requestActivate();
    QCoreApplication::processEvents();
    // Counts the requests. Whether the window did become active is not tested here.
    ++m_activations;
    return true;
}

// Called by the timer while another call may still be waiting deeper in the stack. It ends one
// thing per tick and leaves what remains to the next tick, 5 ms later.
void RandomUser::endNestedLoop()
{
    // The test runs outside any exec(), and processEvents() does not count as a loop level. A
    // level above 0 therefore means that an event started a loop, such as a menu's, which must end
    // before step() can go on.
    if (QThread::currentThread()->loopLevel() == 0)
        return;
    ++m_nestedLoops;
    // A popup lies on top of a modal dialog and takes the input first, so it is closed first. With
    // neither found, Escape is the last resort.
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    else if (QWidget *modal = QApplication::activeModalWidget())
        modal->close();
    else
        QTest::keyClick(m_window, Qt::Key_Escape);
}

} // namespace

// Runs the random user once per seed, each time at a fresh window. The seeds come from the data
// function, and the run stops at the first fault with a report that names the seed to repeat it
// with.
class TestRandomUser : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void randomUserNeverBreaksTheWindow_data();
    void randomUserNeverBreaksTheWindow();
};

void TestRandomUser::initTestCase()
{
    // Done once before any test builds a form, so the translation is in place when the first
    // window appears.
    installToolkitTranslation(*QCoreApplication::instance());
}

void TestRandomUser::randomUserNeverBreaksTheWindow_data()
{
    QTest::addColumn<quint32>("seed");
    // A seed in the environment replaces the built-in ones, so a replay runs just the sequence
    // that failed.
    if (qEnvironmentVariableIsSet(seedVariable)) {
        bool ok = false;
        // Base 0 reads the number as C does: 0x10 is 16, and 010 is 8.
        const quint32 seed = qEnvironmentVariable(seedVariable).toUInt(&ok, 0);
        // A test without data cannot run at all, so an unreadable seed stops the program.
        if (!ok)
            qFatal("%s=%s is not a seed", seedVariable, qgetenv(seedVariable).constData());
        QTest::addRow("seed %u", seed) << seed;
        return;
    }
    for (const quint32 seed : defaultSeeds)
        QTest::addRow("seed %u", seed) << seed;
}

void TestRandomUser::randomUserNeverBreaksTheWindow()
{
    QFETCH(quint32, seed);
    StatusForm form;
    form.show();
    // Placed with its frame, the window moves once more: the user starts after that.
    QTRY_VERIFY2(form.isPlaced(), "the window was not placed");
    form.activateWindow();
    // The keys follow the focus, so the window must be active before the random user takes its
    // snapshot and starts.
    QVERIFY(QTest::qWaitForWindowActive(&form));

    // Declared after the form, which it refers to, so it is destroyed first on every way out,
    // including a failed check.
    RandomUser user(form, seed);
    // Checked before the first event, so that a window wrong from the start is not blamed on event
    // 1.
    const QString start = user.check();
    QVERIFY2(start.isEmpty(), qUtf8Printable(start));

    qInfo("seed %u: %d events", seed, eventsPerSeed);
    QElapsedTimer clock;
    clock.start();
    for (int number = 1; number <= eventsPerSeed; ++number) {
        const QString fault = user.step(number);
        if (!fault.isEmpty())
            QFAIL(qUtf8Printable(user.report(fault, number)));
    }
    qInfo("seed %u: %s; %lld ms", seed, qUtf8Printable(user.tally()), clock.elapsed());
    // Guards the test itself: a user who hardly ever hit an option button would find no faults and
    // prove little.
    QVERIFY2(
        user.picks() > 50,
        qUtf8Printable(QStringLiteral("only %1 picks with seed %2").arg(user.picks()).arg(seed)));
}

QTEST_MAIN(TestRandomUser)
#include "tst_randomuser.moc"
