// The page's elements as the program reaches them (pagedom.h): each function does one thing to
// the element with the given id. Strings cross as UTF-16 from the program's memory, as a
// pointer and a length in code units.
mergeInto(LibraryManager.library, {
    $pageDecoder: "new TextDecoder('utf-16le')",
    $pageText__deps: ["$pageDecoder"],
    $pageText: function (pointer, length) {
        return pageDecoder.decode(HEAPU8.subarray(pointer, pointer + 2 * length));
    },
    $pageElement__deps: ["$pageText"],
    $pageElement: function (id, idLength) {
        return document.getElementById(pageText(id, idLength));
    },

    page_set_attribute__deps: ["$pageElement", "$pageText"],
    page_set_attribute: function (id, idLength, name, nameLength, value, valueLength) {
        pageElement(id, idLength).setAttribute(pageText(name, nameLength), pageText(value, valueLength));
    },
    page_set_property__deps: ["$pageElement", "$pageText"],
    page_set_property: function (id, idLength, name, nameLength, value, valueLength) {
        pageElement(id, idLength)[pageText(name, nameLength)] = pageText(value, valueLength);
    },
    // Through the style object: a site's security policy may refuse a style attribute.
    page_set_style__deps: ["$pageElement", "$pageText"],
    page_set_style: function (id, idLength, declarations, declarationsLength) {
        pageElement(id, idLength).style.cssText = pageText(declarations, declarationsLength);
    },
    // The property's length; its text goes to the buffer where it fits there, code unit by code
    // unit. Not through the runtime's stringToUTF16: emscripten 3.1.16 and later leave it out
    // unless a function names it among its deps, which older ones cannot, and the call of the
    // missing function threw in the middle of every pick.
    page_property__deps: ["$pageElement", "$pageText"],
    page_property: function (id, idLength, name, nameLength, buffer, capacity) {
        var text = String(pageElement(id, idLength)[pageText(name, nameLength)]);
        if (text.length < capacity) {
            for (var i = 0; i < text.length; ++i)
                HEAPU16[(buffer >> 1) + i] = text.charCodeAt(i);
        }
        return text.length;
    },

    page_select_start__deps: ["$pageElement"],
    page_select_start: function (id, idLength) {
        pageElement(id, idLength).setSelectionRange(0, 0);
    },
    // The focus, with no scrolling to it: the element stays as it is in view, and the page is not
    // laid out for it before it draws.
    page_focus__deps: ["$pageElement"],
    page_focus: function (id, idLength) {
        pageElement(id, idLength).focus({ preventScroll: true });
    },
    page_scroll_to_top__deps: ["$pageElement"],
    page_scroll_to_top: function (id, idLength) {
        pageElement(id, idLength).scrollTop = 0;
    },

    // The callback gets the value of each radio button of the group that becomes checked, as a
    // number.
    page_on_radio_change__deps: ["$pageElement", "$pageText"],
    page_on_radio_change: function (id, idLength, group, groupLength, callback) {
        var name = pageText(group, groupLength);
        pageElement(id, idLength).addEventListener("change", function (event) {
            if (event.target.type === "radio" && event.target.name === name)
                {{{ makeDynCall("vi", "callback") }}}(Number(event.target.value));
        });
    },
});
