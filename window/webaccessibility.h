// The window in the web page's accessibility tree: Qt for WebAssembly shows the window as one
// canvas, so its accessible controls are mirrored into elements of the page.
#pragma once

class QWidget;

// Before the window is built: Qt reports accessibility changes only while a platform bridge is
// active, and the page's mirror is that bridge.
void activateAccessibility();

// Mirrors the shown window's accessible children into the page, over their controls, and keeps
// the two in step both ways: picks, focus and the text box's text.
void mirrorIntoPage(QWidget &window);
