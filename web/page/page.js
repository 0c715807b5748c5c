// The page's word while the program loads, and where it cannot start or a file is missing: what
// failed, by name; then the program's start, once its script (statuscodes.js, the page's last)
// has run. It runs from the page's head, so that the program is asked for at once, before the
// page's body is read; the words are the body's own elements, written to once it has been. This
// script holds ASCII alone. Both scripts are files of the site's own, for sites whose security
// policy refuses inline ones.
"use strict";
(function () {
    let shown = "loading";
    let started = false;
    function whenRead(then) {
        if (document.readyState === "loading")
            document.addEventListener("DOMContentLoaded", then);
        else
            then();
    }
    // The last word said is the one shown.
    function say(id, file) {
        shown = id;
        whenRead(function () {
            if (shown !== id)
                return;
            const message = document.getElementById("message");
            for (const paragraph of message.querySelectorAll("p"))
                paragraph.hidden = paragraph.id !== id;
            if (file)
                document.querySelector("#" + id + " .file").textContent = file;
            message.hidden = false;
        });
    }
    function fileName(url) {
        return decodeURIComponent(new URL(url, location.href).pathname.split("/").pop());
    }
    // The script of the offline copy, once the program has started or cannot: its worker's
    // downloads then take nothing from the window's start.
    let offlineCopy = null;
    function keepOfflineCopy() {
        if (offlineCopy)
            return;
        offlineCopy = document.createElement("script");
        offlineCopy.src = "offline.js";
        whenRead(function () {
            document.body.append(offlineCopy);
        });
    }
    // The focus ring of an option button that an arrow key has picked: WebKit does not count
    // that focus as the keyboard's (:focus-visible), so the page tells the style sheet which of
    // keyboard and pointer moved the focus last.
    document.addEventListener("keydown", function () {
        document.documentElement.classList.add("keyboard");
    }, true);
    document.addEventListener("pointerdown", function () {
        document.documentElement.classList.remove("keyboard");
    }, true);
    // The window flows into one column where the view's whole width, its scroll bar included,
    // leaves it and its margin no room: the width that a media query takes, against the room in
    // the page's text size as it is now, measured on #room, which a reader's "Zoom text only"
    // in WebKit widens too (that engine takes a media query's ems in the text size the page
    // loaded with). The width beside the scroll bar would not do: the one column's page, taller
    // than the view, shows a scroll bar where the window's page shows none, and either would
    // keep itself.
    const room = document.createElement("div");
    room.id = "room";
    room.setAttribute("aria-hidden", "true");
    document.documentElement.append(room);
    let narrow = null;
    function follow() {
        document.documentElement.classList.toggle("one-column", narrow.matches);
    }
    new ResizeObserver(function () {
        const width = room.getBoundingClientRect().width;
        if (narrow)
            narrow.removeEventListener("change", follow);
        narrow = matchMedia("(width < " + width + "px)");
        narrow.addEventListener("change", follow);
        follow();
    }).observe(room);
    // A site's security policy that does not allow WebAssembly makes its compile fail with the
    // same error as a damaged file; Chromium and Firefox tell it apart by a violation of the
    // policy's script-src, as an eval, reported before or after the compile's failure. The page
    // runs no eval of its own.
    let refusedByPolicy = false;
    document.addEventListener("securitypolicyviolation", function (event) {
        if (!/^script-src/.test(event.effectiveDirective) || !/^(wasm-)?eval$/.test(event.blockedURI))
            return;
        refusedByPolicy = true;
        say("policy");
        keepOfflineCopy();
    });
    // The program could not start: it came broken or cut short and does not compile, or it could
    // not be downloaded at all. The first reason found is the one given. WebKit refuses
    // WebAssembly under such a policy with a compile error too, but reports no violation: a
    // compile error is the policy's where the smallest program there is, eight bytes, cannot be
    // made either.
    const emptyProgram = new Uint8Array([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0]);
    function cannotStart(reason, file) {
        keepOfflineCopy();
        if (refusedByPolicy) {
            say("policy");
            return;
        }
        if (shown === "failed" || shown === "broken")
            return;
        if (!(reason instanceof WebAssembly.CompileError)) {
            say("failed", file);
            return;
        }
        WebAssembly.instantiate(emptyProgram).then(function () {
            if (!refusedByPolicy && shown !== "failed" && shown !== "broken")
                say("broken", file);
        }, function () {
            refusedByPolicy = true;
            say("policy");
        });
    }
    // A file that fails to load (missing, or a script sent under another type) fires its error
    // on its own element, which reaches the window only on the way down. Without the program
    // nothing can start; without another file, the window starts all the same.
    window.addEventListener("error", function (event) {
        const element = event.target;
        if (!element || element === window || !(element.src || element.href))
            return;
        const file = fileName(element.src || element.href);
        if (file === "statuscodes.wasm" || file === "statuscodes.js")
            cannotStart(event, file);
        else if (shown === "loading" || shown === "slow")
            say("missing", file);
    }, true);
    if (typeof WebAssembly !== "object" || typeof WebAssembly.instantiate !== "function") {
        say("no-webassembly");
        return;
    }
    // The loading word only where the wait is long enough to need one: a window that is there at
    // once comes with no word drawn before it.
    setTimeout(function () {
        if (!started && shown === "loading")
            say("loading");
    }, 500);
    // The program, compiled from here at once, while the page is still being read. Its request
    // is the one that the page's preload made as the head was read: the preload's mode and
    // credentials, which every engine asks of a fetch that takes a preload up. WebKit matches
    // their headers too, and a preload of CORS mode (crossorigin) carries an Origin header that
    // a same-origin fetch does not, so that WebKit downloaded the program a second time. For a
    // file of the page's own site, no-cors gives the whole response. A server that sends it
    // under another type than application/wasm has it compiled from its bytes.
    let arrived = false;
    const compiled = fetch("statuscodes.wasm", { mode: "no-cors", credentials: "include" }).then(function (response) {
        if (!response.ok)
            throw new Error("statuscodes.wasm: HTTP " + response.status);
        if (typeof WebAssembly.compileStreaming !== "function")
            return response.arrayBuffer().then(WebAssembly.compile);
        return WebAssembly.compileStreaming(response.clone()).catch(function (reason) {
            if (reason instanceof WebAssembly.CompileError)
                throw reason;
            return response.arrayBuffer().then(WebAssembly.compile);
        });
    });
    compiled.then(function () {
        arrived = true;
    }, function (reason) {
        cannotStart(reason, "statuscodes.wasm");
    });
    setTimeout(function () {
        if (!arrived && shown === "loading")
            say("slow", "statuscodes.wasm");
    }, 15000);
    // The program's script links the compiled program to the page and starts it, once it has run.
    document.addEventListener("load", function (event) {
        if (event.target instanceof HTMLScriptElement && fileName(event.target.src) === "statuscodes.js")
            start();
    }, true);
    function start() {
        StatusCodes({
            instantiateWasm: function (imports, receiveInstance) {
                compiled.then(function (module) {
                    return WebAssembly.instantiate(module, imports).then(function (instance) {
                        receiveInstance(instance, module);
                    });
                }).catch(function (reason) {
                    cannotStart(reason, "statuscodes.wasm");
                });
                return {};
            },
            onAbort: function (reason) {
                cannotStart(reason, "statuscodes.wasm");
            },
            postRun: [function () {
                started = true;
                if (shown === "loading" || shown === "slow")
                    document.getElementById("message").hidden = true;
                keepOfflineCopy();
            }],
        }).catch(function () {
            // onAbort has said why.
        });
    }
})();
