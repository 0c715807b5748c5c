// Times programs from their start to their first frame on the X display, and takes their peak
// memory: starts each in turn, watches the screen where its window's background will appear.
//   firstframe [options] -- LABEL PROGRAM [ARGUMENT...] [-- LABEL PROGRAM [ARGUMENT...]]...
// Options:
//   --runs N       timed runs of each program (40); the programs take turns, run by run
//   --warmup N     untimed runs of each program first (1), which fill the caches a desktop has
//                  filled long before (fontconfig's, the page cache)
//   --settle MS    how long a program goes on after its first frame before it is ended (300)
//   --timeout S    the longest wait for a first frame (20 seconds)
//   --interval US  the pause between two looks at the screen (100 microseconds), which keeps
//                  the harness from crowding the X server that the program is talking to
//   --size WxH     the window's client area (461x322), centred on the screen
//   --point X,Y    a point of the client area that shows the bare background (455,180 and 10,60)
//   --csv FILE     every run, one line each
//   --log FILE     the programs' output (otherwise it is thrown away)
//   --smaps DIR    each program's memory map at its end, of its last run, as DIR/LABEL.smaps
// The window is taken as painted when every point shows the background colour #C0C0FF; the
// root window is painted black, so that nothing else on the screen has that colour.
#include <xcb/xcb.h>

#include <dirent.h>
#include <fcntl.h>
#include <linux/perf_event.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::uint32_t backgroundColour = 0xC0C0FF;

[[noreturn]] void die(const std::string &message)
{
    std::fprintf(stderr, "firstframe: %s\n", message.c_str());
    std::exit(2);
}

double nowMs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

void sleepMs(double ms)
{
    timespec pause {};
    pause.tv_sec = time_t(ms / 1e3);
    pause.tv_nsec = long((ms - double(pause.tv_sec) * 1e3) * 1e6);
    while (nanosleep(&pause, &pause) == -1 && errno == EINTR) { }
}

struct Options
{
    int runs = 40;
    int warmup = 1;
    double settleMs = 300;
    double timeoutMs = 20000;
    double intervalUs = 100;
    int width = 461;
    int height = 322;
    std::vector<std::pair<int, int>> points;
    std::string csv;
    std::string log;
    std::string smaps;
};

struct Run
{
    double frameMs = 0;
    double cpuMs = -1; // CPU time of all the program's threads until its first frame
    long minorFaults = -1;
    long long instructions = -1; // of the main thread until the first frame, where counted
    long maxRssKiB = 0;
    double pollUs = 0; // the mean time of one look at the screen: the resolution of frameMs
};

struct Program
{
    std::string label;
    std::vector<std::string> arguments;
    std::vector<Run> runs;
};

// The screen, read back pixel by pixel from the root window, which includes what its child
// windows show.
class Screen
{
public:
    Screen()
    {
        m_connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_connection))
            die("cannot open the display");
        const xcb_setup_t *setup = xcb_get_setup(m_connection);
        const xcb_screen_t *screen = xcb_setup_roots_iterator(setup).data;
        m_root = screen->root;
        m_width = screen->width_in_pixels;
        m_height = screen->height_in_pixels;
        m_lsbFirst = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
        if (screen->root_depth != 24)
            die("the screen must have a depth of 24");
        // Black is not the colour looked for, and the next run starts on it once the previous
        // window has gone.
        const std::uint32_t black = screen->black_pixel;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_BACK_PIXEL, &black);
        xcb_clear_area(m_connection, 0, m_root, 0, 0, 0, 0);
        xcb_flush(m_connection);
    }
    ~Screen() { xcb_disconnect(m_connection); }
    Screen(const Screen &) = delete;
    Screen &operator=(const Screen &) = delete;

    int width() const { return m_width; }
    int height() const { return m_height; }
    int fd() const { return xcb_get_file_descriptor(m_connection); }

    // Whether every point shows the background colour: one request for each, sent together.
    bool showsBackground(const std::vector<std::pair<int, int>> &points)
    {
        std::vector<xcb_get_image_cookie_t> cookies;
        for (const auto &[x, y] : points)
            cookies.push_back(xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root,
                                            std::int16_t(x), std::int16_t(y), 1, 1, ~0u));
        bool all = true;
        for (xcb_get_image_cookie_t cookie : cookies) {
            xcb_generic_error_t *error = nullptr;
            xcb_get_image_reply_t *reply = xcb_get_image_reply(m_connection, cookie, &error);
            if (!reply)
                die("cannot read the screen");
            const std::uint8_t *data = xcb_get_image_data(reply);
            if (xcb_get_image_data_length(reply) < 3)
                die("unexpected pixel format");
            // Depth 24 in 32-bit pixels, red in the high byte of the TrueColor value.
            const std::uint32_t pixel = m_lsbFirst ? std::uint32_t(data[0])
                    | std::uint32_t(data[1]) << 8 | std::uint32_t(data[2]) << 16
                                                   : std::uint32_t(data[1]) << 16
                    | std::uint32_t(data[2]) << 8 | std::uint32_t(data[3]);
            all = all && pixel == backgroundColour;
            std::free(reply);
        }
        return all;
    }

private:
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
    int m_width = 0;
    int m_height = 0;
    bool m_lsbFirst = true;
};

// CPU time so far of every thread of the process, from the scheduler's own count in nanoseconds.
double cpuMsOf(pid_t pid)
{
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR *dir = opendir(tasks.c_str());
    if (!dir)
        return -1;
    double total = 0;
    while (const dirent *entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream stat(tasks + '/' + entry->d_name + "/schedstat");
        unsigned long long ns = 0;
        if (stat >> ns)
            total += double(ns) / 1e6;
    }
    closedir(dir);
    return total;
}

// Minor page faults so far of the whole process: the tenth field after the command's name.
long minorFaultsOf(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t end = line.rfind(')');
    if (end == std::string::npos)
        return -1;
    std::vector<std::string> fields;
    std::size_t at = end + 2;
    while (at < line.size() && fields.size() < 8) {
        const std::size_t next = line.find(' ', at);
        fields.push_back(line.substr(at, next - at));
        at = next == std::string::npos ? line.size() : next + 1;
    }
    return fields.size() == 8 ? std::stol(fields[7]) : -1;
}

// The hardware count of user-space instructions of the program's main thread, from its exec
// on: the kernel interface that perf stat uses. None where the machine has no such counter, as
// in many virtual machines.
int instructionCounter(pid_t pid)
{
    perf_event_attr attr {};
    attr.size = sizeof attr;
    attr.type = PERF_TYPE_HARDWARE;
    attr.config = PERF_COUNT_HW_INSTRUCTIONS;
    attr.disabled = 1;
    attr.enable_on_exec = 1;
    attr.exclude_kernel = 1;
    attr.exclude_hv = 1;
    return int(syscall(SYS_perf_event_open, &attr, pid, -1, -1, PERF_FLAG_FD_CLOEXEC));
}

void copyFile(const std::string &from, const std::string &to)
{
    std::ifstream in(from);
    std::ofstream out(to);
    out << in.rdbuf();
}

Run runOnce(Screen &screen, const Options &options, const Program &program, int logFd, bool lastRun)
{
    // The previous window must be gone, or its pixels would be taken for this one's.
    const double clearDeadline = nowMs() + 10000;
    while (screen.showsBackground(options.points)) {
        if (nowMs() > clearDeadline)
            die("the previous window is still on the screen");
        sleepMs(1);
    }

    // The child takes its start time itself, right before exec, into memory shared with us.
    auto *started = static_cast<double *>(
        mmap(nullptr, sizeof(double), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    if (started == MAP_FAILED)
        die("mmap failed");
    int go[2];
    if (pipe2(go, O_CLOEXEC) != 0)
        die("pipe failed");
    std::vector<char *> argv;
    for (const std::string &argument : program.arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);

    const pid_t pid = fork();
    if (pid < 0)
        die("fork failed");
    if (pid == 0) {
        close(go[1]);
        close(screen.fd());
        // Wait until the parent has set up its counter, which starts counting at exec.
        char byte;
        if (read(go[0], &byte, 1) != 1)
            _exit(127);
        const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
        dup2(null, STDIN_FILENO);
        dup2(logFd >= 0 ? logFd : null, STDOUT_FILENO);
        dup2(logFd >= 0 ? logFd : null, STDERR_FILENO);
        *started = nowMs();
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(go[0]);
    const int counter = instructionCounter(pid);
    if (write(go[1], "g", 1) != 1)
        die("cannot start the program");
    close(go[1]);

    Run run;
    const double deadline = nowMs() + options.timeoutMs;
    const double watchFrom = nowMs();
    long polls = 0;
    double seen = 0;
    for (;;) {
        ++polls;
        if (screen.showsBackground(options.points)) {
            seen = nowMs();
            break;
        }
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            die(program.label + " ended before its first frame");
        if (nowMs() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            die(program.label + " showed no frame in time");
        }
        sleepMs(options.intervalUs / 1e3);
    }
    run.frameMs = seen - *started;
    run.pollUs = (seen - watchFrom) * 1e3 / double(polls);
    run.cpuMs = cpuMsOf(pid);
    run.minorFaults = minorFaultsOf(pid);
    if (counter >= 0) {
        long long count = 0;
        if (read(counter, &count, sizeof count) == sizeof count)
            run.instructions = count;
        close(counter);
    }
    munmap(started, sizeof(double));

    // Whatever the program does right after its first frame still counts to its peak memory.
    sleepMs(options.settleMs);
    if (lastRun && !options.smaps.empty())
        copyFile("/proc/" + std::to_string(pid) + "/smaps",
                 options.smaps + '/' + program.label + ".smaps");
    kill(pid, SIGTERM);
    int status = 0;
    rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid)
        die("wait4 failed");
    run.maxRssKiB = usage.ru_maxrss;
    return run;
}

double percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    if (values.empty())
        return 0;
    const double at = fraction * double(values.size() - 1);
    const std::size_t below = std::size_t(at);
    const std::size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (values[above] - values[below]) * (at - double(below));
}

template<typename Field> double medianOf(const std::vector<Run> &runs, Field field)
{
    std::vector<double> values;
    for (const Run &run : runs)
        values.push_back(double(field(run)));
    return percentile(values, 0.5);
}

Options parse(int argc, char *argv[], std::vector<Program> &programs)
{
    Options options;
    int at = 1;
    auto value = [&](const char *name) -> std::string {
        if (at + 1 >= argc)
            die(std::string("missing value of ") + name);
        return argv[++at];
    };
    for (; at < argc && std::strcmp(argv[at], "--") != 0; ++at) {
        const std::string option = argv[at];
        if (option == "--runs")
            options.runs = std::stoi(value("--runs"));
        else if (option == "--warmup")
            options.warmup = std::stoi(value("--warmup"));
        else if (option == "--settle")
            options.settleMs = std::stod(value("--settle"));
        else if (option == "--timeout")
            options.timeoutMs = std::stod(value("--timeout")) * 1e3;
        else if (option == "--interval")
            options.intervalUs = std::stod(value("--interval"));
        else if (option == "--csv")
            options.csv = value("--csv");
        else if (option == "--log")
            options.log = value("--log");
        else if (option == "--smaps")
            options.smaps = value("--smaps");
        else if (option == "--size") {
            const std::string size = value("--size");
            if (std::sscanf(size.c_str(), "%dx%d", &options.width, &options.height) != 2)
                die("bad --size " + size);
        } else if (option == "--point") {
            const std::string point = value("--point");
            int x = 0, y = 0;
            if (std::sscanf(point.c_str(), "%d,%d", &x, &y) != 2)
                die("bad --point " + point);
            options.points.emplace_back(x, y);
        } else {
            die("unknown option " + option);
        }
    }
    while (at < argc) { // at "--"
        Program program;
        for (++at; at < argc && std::strcmp(argv[at], "--") != 0; ++at) {
            if (program.label.empty())
                program.label = argv[at];
            else
                program.arguments.emplace_back(argv[at]);
        }
        if (program.arguments.empty())
            die("a program needs a label and a command");
        programs.push_back(std::move(program));
    }
    if (programs.empty())
        die("usage: firstframe [options] -- LABEL PROGRAM [ARGUMENT...] [-- ...]");
    if (options.points.empty())
        options.points = {{455, 180}, {10, 60}};
    return options;
}

} // namespace

int main(int argc, char *argv[])
{
    std::vector<Program> programs;
    Options options = parse(argc, argv, programs);
    // Pauses between looks as short as asked, not stretched by the kernel's timer slack.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    Screen screen;

    // The window is centred on the screen, so its client area lies where the screen's size says.
    const int left = (screen.width() - options.width) / 2;
    const int top = (screen.height() - options.height) / 2;
    for (auto &[x, y] : options.points) {
        x += left;
        y += top;
    }

    int logFd = -1;
    if (!options.log.empty()) {
        logFd = open(options.log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (logFd < 0)
            die("cannot open " + options.log);
    }

    for (int round = 0; round < options.warmup + options.runs; ++round) {
        for (Program &program : programs) {
            const bool last = round == options.warmup + options.runs - 1;
            const Run run = runOnce(screen, options, program, logFd, last);
            if (round >= options.warmup)
                program.runs.push_back(run);
        }
    }

    if (!options.csv.empty()) {
        std::FILE *csv = std::fopen(options.csv.c_str(), "w");
        if (!csv)
            die("cannot write " + options.csv);
        std::fprintf(csv, "program,run,frame_ms,cpu_ms,minor_faults,instructions,max_rss_kib\n");
        for (const Program &program : programs) {
            for (std::size_t i = 0; i < program.runs.size(); ++i) {
                const Run &run = program.runs[i];
                std::fprintf(csv, "%s,%zu,%.3f,%.3f,%ld,%lld,%ld\n", program.label.c_str(), i + 1,
                             run.frameMs, run.cpuMs, run.minorFaults, run.instructions,
                             run.maxRssKiB);
            }
        }
        std::fclose(csv);
    }

    std::printf("Start to first frame: %d timed runs of each program, taking turns, after %d "
                "warm-up run(s) of each; client area at (%d,%d) of a %dx%d screen.\n",
                options.runs, options.warmup, left, top, screen.width(), screen.height());
    std::printf("%-12s %9s %9s %9s %12s %12s %14s %14s\n", "program", "min ms", "median ms",
                "max ms", "CPU ms (med)", "faults (med)", "instr. (med)", "peak RSS MiB");
    for (const Program &program : programs) {
        std::vector<double> frames;
        for (const Run &run : program.runs)
            frames.push_back(run.frameMs);
        const double instructions =
            medianOf(program.runs, [](const Run &r) { return r.instructions; });
        char counted[32] = "n/a";
        if (instructions >= 0)
            std::snprintf(counted, sizeof counted, "%.0f", instructions);
        std::printf("%-12s %9.1f %9.1f %9.1f %12.1f %12.0f %14s %14.2f\n", program.label.c_str(),
                    percentile(frames, 0), percentile(frames, 0.5), percentile(frames, 1),
                    medianOf(program.runs, [](const Run &r) { return r.cpuMs; }),
                    medianOf(program.runs, [](const Run &r) { return r.minorFaults; }), counted,
                    medianOf(program.runs, [](const Run &r) { return r.maxRssKiB; }) / 1024);
    }
    const double pollUs = medianOf(programs.front().runs, [](const Run &r) { return r.pollUs; });
    std::printf("The screen was looked at every %.0f us (median), the resolution of the times.\n",
                pollUs);
    // Each program against each one measured before it. The runs take turns, so run i of one
    // and run i of the other met the same moment of a shared machine: the median of the per-run
    // ratios holds up better than the ratio of the medians, and its quartiles give the spread.
    for (std::size_t i = 1; i < programs.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            const Program &program = programs[i];
            const Program &reference = programs[j];
            std::vector<double> ratios, extra;
            for (std::size_t run = 0; run < program.runs.size() && run < reference.runs.size();
                 ++run) {
                ratios.push_back(program.runs[run].frameMs / reference.runs[run].frameMs);
                extra.push_back(double(program.runs[run].maxRssKiB - reference.runs[run].maxRssKiB)
                                / 1024);
            }
            std::printf("%s against %s: first frame %.2fx (median of the per-run ratios; "
                        "quartiles %.2f-%.2fx, ratio of the medians %.2fx), peak RSS %+.2f MiB "
                        "(median of the per-run differences; quartiles %+.2f to %+.2f)\n",
                        program.label.c_str(), reference.label.c_str(), percentile(ratios, 0.5),
                        percentile(ratios, 0.25), percentile(ratios, 0.75),
                        medianOf(program.runs, [](const Run &r) { return r.frameMs; })
                            / medianOf(reference.runs, [](const Run &r) { return r.frameMs; }),
                        percentile(extra, 0.5), percentile(extra, 0.25), percentile(extra, 0.75));
        }
    }
    return 0;
}
