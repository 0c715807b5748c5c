// Reads one visit of a page from Chromium's trace: the first frame that shows the page as it
// settles, from the screenshots Chromium takes of every frame it presents, and where the visit
// spent its time until then.
//   traceCategories: what a visit's trace must record for firstFrame(); breakdown() wants more
//   firstFrame(events, url): { ms, index, shots, ... }, ms from the navigation's start; the page
//     marks the visit's end with performance.mark(settledMark)
//   breakdown(events, url, ms): lines of text

export const traceCategories = ["-*", "disabled-by-default-devtools.screenshot", "blink.user_timing"];
export const breakdownCategories = [...traceCategories, "devtools.timeline", "loading", "toplevel",
                                    "v8", "v8.wasm"];

const at = (event) => event.ts / 1000;

function navigationOf(events, url) {
    const navigations = events.filter((event) => event.name === "navigationStart"
                                      && event.args?.data?.documentLoaderURL === url
                                      && event.args.data.isLoadingMainFrame);
    if (navigations.length !== 1)
        throw new Error(`the trace holds ${navigations.length} navigations to ${url}, not one`);
    return navigations[0];
}

// The first frame is the first screenshot from which on every frame equals the settled page's
// last one. The page marks the end of the visit (performance.mark(settledMark)), which must come
// restMs or more after the last frame: the page is seen at rest.
export const settledMark = "settled";
export function firstFrame(events, url, { restMs = 500 } = {}) {
    const navigation = at(navigationOf(events, url));
    const marks = events.filter((event) => event.name === settledMark && event.cat === "blink.user_timing");
    if (marks.length !== 1)
        throw new Error(`the trace of ${url} holds ${marks.length} marks of its end, not one`);
    const end = at(marks[0]);
    // Chromium asks for a screenshot at the first drawing of the screen after each frame of the
    // page. The event carries the time the compositor expected that drawing to be shown (the
    // frame's start and one display interval: about the end of the drawing), and comes itself
    // once the picture has been copied and encoded, which on a busy machine is later. A frame's
    // time is the sooner of the two: the picture was on the screen by then.
    const shots = events.filter((event) => event.name === "Screenshot" && event.args?.snapshot)
                        .sort((a, b) => a.ts - b.ts)
                        .map((event) => ({ snapshot: event.args.snapshot,
                                           expectedMs: event.args.expected_display_time / 1000 - navigation,
                                           capturedMs: at(event) - navigation }))
                        .map((shot) => ({ ...shot, ms: Math.min(shot.expectedMs, shot.capturedMs) }))
                        .filter((shot) => shot.ms >= 0);
    if (!shots.length)
        throw new Error(`no screenshot in the trace of ${url}`);
    const settled = shots[shots.length - 1];
    let index = shots.length - 1;
    while (index > 0 && shots[index - 1].snapshot === settled.snapshot)
        --index;
    const restedMs = end - navigation - settled.ms;
    if (restedMs < restMs)
        throw new Error(`${url} was not at rest: a frame came ${restedMs.toFixed(0)} ms before ` +
                        "the trace ended");
    return { ms: shots[index].ms, expectedMs: shots[index].expectedMs, capturedMs: shots[index].capturedMs,
             index, shots,
             earlierEqual: shots.slice(0, index).some((shot) => shot.snapshot === settled.snapshot) };
}

// Where a visit went until its first frame: each file the page asked for, the main thread's
// tasks, and the work of the WebAssembly engine.
export function breakdown(events, url, firstFrameMs) {
    const page = navigationOf(events, url);
    const navigation = at(page);
    const end = navigation + firstFrameMs;
    const since = (time) => `${(time - navigation).toFixed(1)} ms`;
    const mainThread = (event) => event.pid === page.pid && event.tid === page.tid;
    const origin = new URL(url).origin;
    const lines = [`one visit of ${url}, first frame at ${firstFrameMs.toFixed(1)} ms, times from ` +
                   "the navigation's start:"];
    const requests = new Map();
    for (const event of events.filter((e) => e.name === "ResourceSendRequest"))
        requests.set(event.args.data.requestId, { url: event.args.data.url, sent: at(event) });
    for (const event of events.filter((e) => e.name === "ResourceFinish")) {
        const request = requests.get(event.args.data.requestId);
        if (request)
            request.finished = at(event);
    }
    for (const { url: file, sent, finished } of requests.values())
        if (finished !== undefined && file.startsWith(origin) && sent < end)
            lines.push(`  ${new URL(file).pathname.padEnd(36)} asked for at ${since(sent)}, ` +
                       `arrived by ${since(finished)}`);
    const tasks = events.filter((event) => mainThread(event) && event.ph === "X"
                                && event.name === "ThreadControllerImpl::RunTask"
                                && at(event) >= navigation && at(event) < end);
    const busy = tasks.reduce((sum, event) => sum + event.dur / 1000, 0);
    lines.push(`  the page's main thread busy until then: ${busy.toFixed(1)} ms in ${tasks.length} tasks`);
    for (const task of [...tasks].sort((a, b) => b.dur - a.dur).slice(0, 3))
        lines.push(`    a task of ${(task.dur / 1000).toFixed(1)} ms from ${since(at(task))}`);
    const wasm = events.filter((event) => event.ph === "X" && event.pid === page.pid
                               && /wasm/i.test(event.name) && at(event) >= navigation && at(event) < end);
    const wasmMs = wasm.reduce((sum, event) => sum + event.dur / 1000, 0);
    lines.push(`  WebAssembly compilation and instantiation: ${wasmMs.toFixed(1)} ms in ` +
               `${wasm.length} slices`);
    return lines.join("\n");
}
