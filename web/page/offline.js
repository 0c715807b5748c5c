// Keeps the program for use with no network through its service worker, and says so in a line
// below the window, never taking the focus, when a new version is ready or no copy can be kept.
// The texts are written in escapes, so that a server's wrong charset cannot garble them.
"use strict";
(() => {
    const texts = {
        // "The program's messages"
        label: "\u0421\u044a\u043e\u0431\u0449\u0435\u043d\u0438\u044f \u043d\u0430 "
            + "\u043f\u0440\u043e\u0433\u0440\u0430\u043c\u0430\u0442\u0430",
        // "The program has been updated. The new version opens at the next load of the page."
        updated: "\u041f\u0440\u043e\u0433\u0440\u0430\u043c\u0430\u0442\u0430 \u0435 "
            + "\u043e\u0431\u043d\u043e\u0432\u0435\u043d\u0430. "
            + "\u041d\u043e\u0432\u0430\u0442\u0430 \u0432\u0435\u0440\u0441\u0438\u044f "
            + "\u0449\u0435 \u0441\u0435 \u043e\u0442\u0432\u043e\u0440\u0438 "
            + "\u043f\u0440\u0438 "
            + "\u0441\u043b\u0435\u0434\u0432\u0430\u0449\u043e\u0442\u043e "
            + "\u0437\u0430\u0440\u0435\u0436\u0434\u0430\u043d\u0435 \u043d\u0430 "
            + "\u0441\u0442\u0440\u0430\u043d\u0438\u0446\u0430\u0442\u0430.",
        // "The program will not work without a network: the browser keeps a copy of it only when
        // the page is opened over https://."
        noWorker: "\u041f\u0440\u043e\u0433\u0440\u0430\u043c\u0430\u0442\u0430 "
            + "\u043d\u044f\u043c\u0430 \u0434\u0430 \u0440\u0430\u0431\u043e\u0442\u0438 "
            + "\u0431\u0435\u0437 \u043c\u0440\u0435\u0436\u0430: "
            + "\u0431\u0440\u0430\u0443\u0437\u044a\u0440\u044a\u0442 "
            + "\u043f\u0430\u0437\u0438 \u043a\u043e\u043f\u0438\u0435 \u043e\u0442 "
            + "\u043d\u0435\u044f, \u0441\u0430\u043c\u043e "
            + "\u043a\u043e\u0433\u0430\u0442\u043e "
            + "\u0441\u0442\u0440\u0430\u043d\u0438\u0446\u0430\u0442\u0430 \u0435 "
            + "\u043e\u0442\u0432\u043e\u0440\u0435\u043d\u0430 \u043f\u0440\u0435\u0437 "
            + "https://.",
        // "The program will not work without a network: the browser does not give this site enough
        // room to keep a copy of it."
        noRoom: "\u041f\u0440\u043e\u0433\u0440\u0430\u043c\u0430\u0442\u0430 "
            + "\u043d\u044f\u043c\u0430 \u0434\u0430 \u0440\u0430\u0431\u043e\u0442\u0438 "
            + "\u0431\u0435\u0437 \u043c\u0440\u0435\u0436\u0430: "
            + "\u0431\u0440\u0430\u0443\u0437\u044a\u0440\u044a\u0442 \u043d\u0435 "
            + "\u0434\u0430\u0432\u0430 \u043d\u0430 \u0442\u043e\u0437\u0438 "
            + "\u0441\u0430\u0439\u0442 "
            + "\u0434\u043e\u0441\u0442\u0430\u0442\u044a\u0447\u043d\u043e "
            + "\u043c\u044f\u0441\u0442\u043e, \u0437\u0430 \u0434\u0430 "
            + "\u043f\u0430\u0437\u0438 \u043a\u043e\u043f\u0438\u0435 \u043e\u0442 "
            + "\u043d\u0435\u044f.",
        // "The program will not work without a network: the browser did not allow a copy of it to
        // be kept."
        noCopy: "\u041f\u0440\u043e\u0433\u0440\u0430\u043c\u0430\u0442\u0430 "
            + "\u043d\u044f\u043c\u0430 \u0434\u0430 \u0440\u0430\u0431\u043e\u0442\u0438 "
            + "\u0431\u0435\u0437 \u043c\u0440\u0435\u0436\u0430: "
            + "\u0431\u0440\u0430\u0443\u0437\u044a\u0440\u044a\u0442 \u043d\u0435 "
            + "\u043f\u043e\u0437\u0432\u043e\u043b\u0438 \u0434\u0430 \u0441\u0435 "
            + "\u0437\u0430\u043f\u0430\u0437\u0438 \u043a\u043e\u043f\u0438\u0435 "
            + "\u043e\u0442 \u043d\u0435\u044f.",
    };

    // A strip at the page's foot, below the window and out of its tab order, as the page's style
    // sheet sets it; a status line, so that a screen reader reads it without moving there.
    let strip = null;
    let line = null;
    const said = new Set();
    function say(text) {
        if (said.has(text))
            return;
        said.add(text);
        if (!strip) {
            strip = document.createElement("aside");
            strip.setAttribute("aria-label", texts.label);
            line = document.createElement("p");
            line.setAttribute("role", "status");
            strip.append(line);
            document.body.append(strip);
        }
        // The status line is in the page before its text comes, as screen readers need to read
        // the change.
        setTimeout(() => { line.textContent = [...said].join(" "); }, 100);
    }

    if (!("serviceWorker" in navigator)) {
        say(texts.noWorker);
        return;
    }
    navigator.serviceWorker.addEventListener("message", (event) => {
        if (event.data?.statuscodes === "no-room")
            say(texts.noRoom);
    });
    navigator.serviceWorker.startMessages();

    // A new build that has installed beside the one in use: it takes over at once, and the page's
    // next load is the new build's. A build found waiting as the page opens is about to.
    function watch(registration, worker) {
        worker?.addEventListener("statechange", () => {
            if (worker.state === "installed" && registration.active)
                say(texts.updated);
        });
    }

    // The worker downloads every file of the folder when it installs: registered once the page
    // has loaded (and the page runs this script once the window has started), it leaves the
    // network and the cores of a slow Chromebook to the window's own start.
    function register() {
        navigator.serviceWorker.register("service-worker.js").then((registration) => {
            if (registration.waiting && navigator.serviceWorker.controller)
                say(texts.updated);
            watch(registration, registration.installing);
            registration.addEventListener("updatefound",
                                          () => watch(registration, registration.installing));
            // Each load asks whether the folder holds a new build; with no network, it stays as
            // it is.
            if (registration.active)
                registration.update().catch(() => {});
        }, () => say(texts.noCopy));
    }
    if (document.readyState === "complete")
        register();
    else
        window.addEventListener("load", register, { once: true });
})();
