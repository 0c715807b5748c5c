// Times a pick in the real window, from a click on an option button until the text box has
// repainted, and the pick handler on its own through a fake window.
//   pickbench [PICKS [HANDLER_CALLS [CSV]]]   (2000 picks, 100000 handler calls; CSV: every pick)
#include "selection.h"
#include "selectionview.h"
#include "statusform.h"
#include "statustables.h"
#include "textbox.h"

#include <QApplication>
#include <QRadioButton>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace {

double nowUs()
{
    using namespace std::chrono;
    return duration<double, std::micro>(steady_clock::now().time_since_epoch()).count();
}

// CPU time of this thread: what a pick costs the program, without the waits for the X server and
// the scheduler that wall-clock times include.
double cpuUs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e6 + double(now.tv_nsec) / 1e3;
}

double percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    const double at = fraction * double(values.size() - 1);
    const std::size_t below = std::size_t(at);
    const std::size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (values[above] - values[below]) * (at - double(below));
}

void report(const char *what, const std::vector<double> &us)
{
    std::printf("  %-34s median %8.1f us   p99 %8.1f us   min %8.1f us   max %8.1f us\n", what,
                percentile(us, 0.5), percentile(us, 0.99), percentile(us, 0), percentile(us, 1));
}

// Notes when the text box's viewport starts and ends a paint. An event filter runs before the
// widget's own handling, so it hands the paint on itself and reads the clock once it returns.
class PaintClock : public QObject
{
public:
    bool painted = false;
    double start = 0;
    double end = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || m_inside)
            return false;
        m_inside = true;
        start = nowUs();
        QCoreApplication::sendEvent(watched, event);
        end = nowUs();
        m_inside = false;
        painted = true;
        return true;
    }

private:
    bool m_inside = false;
};

// Answers the handler from texts it holds, as the window answers from its controls.
class FakeView : public Status::SelectionView
{
public:
    FakeView()
    {
        for (const Status::StatusGroup &group : Status::groups)
            m_captions.emplace_back(group.caption);
        for (const Status::StatusCategory &category : Status::categories)
            m_entries.emplace_back(category.entry);
    }

    std::u16string resultText() const override { return m_text; }
    void setResultText(std::u16string_view text) override { m_text = text; }
    std::u16string groupCaption(int label) const override
    {
        return m_captions[std::size_t(label - 1)];
    }
    std::u16string categoryEntry(int index) const override { return m_entries[std::size_t(index)]; }

private:
    std::u16string m_text;
    std::vector<std::u16string> m_captions;
    std::vector<std::u16string> m_entries;
};

bool timePicks(StatusForm &form, int picks, const char *csvPath)
{
    auto *box = form.findChild<TextBox *>(QStringLiteral("Text1(0)"));
    QRadioButton *options[] = {form.findChild<QRadioButton *>(QStringLiteral("Option1(3)")),
                               form.findChild<QRadioButton *>(QStringLiteral("Option1(6)"))};
    if (!box || !options[0] || !options[1]) {
        std::fprintf(stderr, "pickbench: the window lacks its text box or option buttons\n");
        return false;
    }
    PaintClock clock;
    box->viewport()->installEventFilter(&clock);

    std::vector<double> handled, painted, flushed, flushedEach[2], cpu;
    int unpainted = 0;
    int unchanged = 0;
    constexpr int warmup = 20;
    for (int i = 0; i < warmup + picks; ++i) {
        QCoreApplication::processEvents(); // nothing left over from the previous pick
        const QString before = box->text();
        clock.painted = false;
        const double cpuBefore = cpuUs();
        const double clicked = nowUs();
        QTest::mouseClick(options[i % 2], Qt::LeftButton, {}, QPoint(8, 9));
        const double done = nowUs();
        // The repaint is posted; the event loop delivers it, then puts the frame on the screen.
        const double deadline = clicked + 1e6;
        while (!clock.painted && nowUs() < deadline)
            QCoreApplication::processEvents();
        const double shown = nowUs();
        const double cpuAfter = cpuUs();
        if (box->text() == before)
            ++unchanged;
        if (!clock.painted) {
            ++unpainted;
            continue;
        }
        if (i < warmup)
            continue;
        handled.push_back(done - clicked);
        painted.push_back(clock.end - clicked);
        flushed.push_back(shown - clicked);
        flushedEach[i % 2].push_back(shown - clicked);
        cpu.push_back(cpuAfter - cpuBefore);
    }
    box->viewport()->removeEventFilter(&clock);
    if (csvPath) {
        if (std::FILE *csv = std::fopen(csvPath, "w")) {
            std::fprintf(csv, "pick,option,handled_us,painted_us,flushed_us\n");
            for (std::size_t i = 0; i < flushed.size(); ++i)
                std::fprintf(csv, "%zu,%d,%.1f,%.1f,%.1f\n", i + 1, i % 2 ? 6 : 3, handled[i],
                             painted[i], flushed[i]);
            std::fclose(csv);
        }
    }

    std::printf("Picks on the %s platform: %d, alternating Option1(3) and Option1(6), after %d "
                "untimed; from the click:\n",
                qPrintable(QGuiApplication::platformName()), picks, warmup);
    report("handled (click returned)", handled);
    report("text box painted", painted);
    report("frame flushed (event loop done)", flushed);
    report("  of them, picks of Option1(3)", flushedEach[0]);
    report("  of them, picks of Option1(6)", flushedEach[1]);
    report("CPU time of the pick", cpu);
    if (unpainted || unchanged) {
        std::fprintf(stderr, "pickbench: %d pick(s) not repainted within 1 s, %d unchanged\n",
                     unpainted, unchanged);
        return false;
    }
    return true;
}

void timeHandler(int calls)
{
    FakeView view;
    constexpr int batch = 1000;
    std::vector<double> perCallNs;
    const double first = nowUs();
    for (int done = 0; done < calls; done += batch) {
        const double start = nowUs();
        for (int i = 0; i < batch; ++i)
            Status::Option1_Click(view, std::int16_t(i % 2 ? 6 : 3));
        perCallNs.push_back((nowUs() - start) * 1e3 / batch);
    }
    const double totalUs = nowUs() - first;
    const int made = int(perCallNs.size()) * batch;
    std::printf("Status::Option1_Click through a fake window: %d calls in batches of %d\n", made,
                batch);
    std::printf("  per call: median of batches %.0f ns, total/calls %.0f ns\n",
                percentile(perCallNs, 0.5), totalUs * 1e3 / made);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int picks = argc > 1 ? std::atoi(argv[1]) : 2000;
    const int calls = argc > 2 ? std::atoi(argv[2]) : 100000;

    StatusForm form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) {
        std::fprintf(stderr, "pickbench: the window was never exposed\n");
        return 1;
    }
    QTest::qWait(200); // the first frame and the window manager's replies are behind us

    const bool ok = timePicks(form, picks, argc > 3 ? argv[3] : nullptr);
    timeHandler(calls);
    return ok ? 0 : 1;
}
