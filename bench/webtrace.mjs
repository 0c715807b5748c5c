// Breaks one first visit of the web build down from Chromium's trace: when each file arrived, how
// long Chromium spent compiling the WebAssembly, the page's main thread (where Qt's start, the
// program's main(), runs in one long task) and the first frame's animation-frame callback.
//   breakdown(traceEvents, origin, firstFrame): firstFrame in ms from the navigation's start
export function breakdown(events, origin, firstFrame) {
    const at = (event) => event.ts / 1000;
    const page = events.find((event) => event.name === "navigationStart"
                             && event.args?.data?.documentLoaderURL === origin + "/");
    const navigation = at(page);
    const end = navigation + firstFrame;
    const since = (time) => `${(time - navigation).toFixed(1)} ms`;
    const mainThread = (event) => event.pid === page.pid && event.tid === page.tid;
    const lines = [`breakdown of one first visit (first frame at ${firstFrame.toFixed(1)} ms), ` +
                   "from the navigation's start, after Chromium's trace:"];
    // Each file the page asked for (not the service worker's copies made afterwards).
    const requests = new Map();
    for (const event of events.filter((e) => e.name === "ResourceSendRequest" && mainThread(e)))
        requests.set(event.args.data.requestId, { url: event.args.data.url, sent: at(event) });
    for (const event of events.filter((e) => e.name === "ResourceFinish")) {
        const request = requests.get(event.args.data.requestId);
        if (request)
            request.finished = at(event);
    }
    for (const { url, sent, finished } of requests.values())
        if (finished !== undefined && url.startsWith(origin))
            lines.push(`  ${new URL(url).pathname.padEnd(20)} asked for at ${since(sent)}, ` +
                       `arrived by ${since(finished)}`);
    // WebAssembly work, by kind, on all the page's threads: streaming compilation runs while the
    // file arrives, on worker threads; lazy compilation of each function on first call.
    const wasm = new Map();
    for (const event of events) {
        if (event.ph !== "X" || event.pid !== page.pid || !/wasm/i.test(event.name) || at(event) > end)
            continue;
        const entry = wasm.get(event.name) ?? { total: 0, first: Infinity, last: 0, count: 0, main: 0 };
        entry.total += event.dur / 1000;
        entry.main += mainThread(event) ? event.dur / 1000 : 0;
        entry.first = Math.min(entry.first, at(event));
        entry.last = Math.max(entry.last, at(event) + event.dur / 1000);
        entry.count += 1;
        wasm.set(event.name, entry);
    }
    for (const [name, entry] of [...wasm].sort((a, b) => b[1].total - a[1].total).slice(0, 6))
        lines.push(`  ${name}: ${entry.total.toFixed(1)} ms (${entry.main.toFixed(1)} ms on the ` +
                   `main thread) in ${entry.count} slices, ${since(entry.first)} to ${since(entry.last)}`);
    // The main thread's tasks until the first frame; the longest is the program's main().
    const tasks = events.filter((event) => mainThread(event) && event.ph === "X"
                                && event.name === "ThreadControllerImpl::RunTask"
                                && at(event) >= navigation && at(event) < end);
    const busy = tasks.reduce((sum, event) => sum + event.dur / 1000, 0);
    lines.push(`  main thread busy until the first frame: ${busy.toFixed(1)} ms in ${tasks.length} tasks`);
    const longest = [...tasks].sort((a, b) => b.dur - a.dur).slice(0, 3);
    for (const task of longest)
        lines.push(`    a task of ${(task.dur / 1000).toFixed(1)} ms from ${since(at(task))}`);
    const frames = events.filter((event) => mainThread(event) && event.ph === "X"
                                 && event.name === "FireAnimationFrame" && at(event) <= end);
    if (frames.length)
        lines.push(`  the first frame's animation-frame callback: from ` +
                   `${since(at(frames[frames.length - 1]))}, ${(frames[frames.length - 1].dur / 1000).toFixed(1)} ms`);
    return lines.join("\n");
}
