#include "windowmarkup.h"

#include "builtintexts.h"
#include "markup.h"
#include "statustables.h"

#include <charconv>
#include <iterator>
#include <utility>

namespace {

std::u16string decimal(int value)
{
    char digits[12];
    const char *const end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
    return std::u16string(static_cast<const char *>(digits), end);
}

std::u16string pixels(int value)
{
    return decimal(value) + u"px";
}

// A length of the design in the window's font size (12 points, 16 CSS pixels to the em): the same
// pixels at the default text size, and a window that grows with the text where a reader enlarges
// the text alone, so that no caption outgrows its rectangle. Halves of a pixel, 32ths of an em,
// need at most five decimals and are exact in the browser's arithmetic. They are written from
// whole numbers: Debian 12's emscripten has no std::to_chars for a double.
std::u16string halfPixelEms(int halfPixels)
{
    constexpr int halfPixelsPerEm = 32;
    constexpr std::size_t places = 5;
    std::u16string length = decimal(halfPixels / halfPixelsPerEm);
    if (const int parts = halfPixels % halfPixelsPerEm) {
        std::u16string decimals = decimal(parts * 3125);
        decimals.insert(0, places - decimals.size(), u'0');
        while (decimals.back() == u'0')
            decimals.pop_back();
        length += u'.' + decimals;
    }
    return length + u"em";
}

std::u16string ems(int pixelLength)
{
    return halfPixelEms(2 * pixelLength);
}

std::u16string cssColour(Status::Rgb rgb)
{
    static constexpr char16_t hexDigits[] = u"0123456789ABCDEF";
    std::u16string colour = u"#";
    for (const std::uint8_t component : {rgb.red, rgb.green, rgb.blue}) {
        colour += hexDigits[component >> 4];
        colour += hexDigits[component & 0xF];
    }
    return colour;
}

// What every control's element starts with: its name and, where the table does not show it,
// hidden. Its rectangle and colours are its style, which the page sets apart (controlStyle()).
void writeControlAttributes(Markup &markup, const ControlRow &row)
{
    markup.writeAttribute(u"id", WindowMarkup::controlId(row.kind, row.index));
    if (!row.shown)
        markup.writeBooleanAttribute(u"hidden");
}

void writeTextBox(Markup &markup, const ControlRow &row)
{
    markup.writeStartElement(u"textarea");
    writeControlAttributes(markup, row);
    markup.writeBooleanAttribute(u"readonly");
    markup.writeAttribute(u"spellcheck", u"false");
    const AccessibleText &accessible = textBoxAccessible[std::size_t(row.index)];
    markup.writeAttribute(u"aria-label", accessible.name);
    if (!accessible.description.empty())
        markup.writeAttribute(u"aria-description", accessible.description);
    // The parser drops one line break right after the start tag, so that the text keeps any of
    // its own.
    markup.writeCharacters(u"\n");
    markup.writeCharacters(row.index == 0 ? readingText : quotationText);
    markup.writeEndElement();
}

void writeLabel(Markup &markup, const ControlRow &row)
{
    markup.writeStartElement(Status::labelHeadingLevel(row.index) == 1 ? u"h1" : u"h2");
    writeControlAttributes(markup, row);
    markup.writeCharacters(Status::labelCaption(row.index));
    markup.writeEndElement();
}

// A tab stop of its own, as the picture box is on the desktop.
void writePictureBox(Markup &markup, const ControlRow &row)
{
    markup.writeEmptyElement(u"img");
    writeControlAttributes(markup, row);
    markup.writeAttribute(u"src", u"banner.jpg");
    markup.writeAttribute(u"srcset", u"banner.jpg 1x, banner@2x.jpg 2x");
    markup.writeAttribute(u"width", decimal(bannerSize.width));
    markup.writeAttribute(u"height", decimal(bannerSize.height));
    markup.writeAttribute(u"alt", bannerName);
    markup.writeAttribute(u"aria-description", bannerDescription);
    markup.writeAttribute(u"tabindex", u"0");
}

// The button's rectangle is a label, so that a click anywhere in its colour picks it; the radio
// button inside is what the keyboard and screen readers use. Its description is the category's
// entry, read from the list as the handler reads it. The caption names the button and is no text
// of its own to screen readers: Orca 48's browse mode read it as a line after its button, a blank
// line in Chromium and the button once more in Firefox.
void writeOptionButton(Markup &markup, const ControlRow &row)
{
    const Status::StatusCode &code = Status::codes[std::size_t(row.index)];
    markup.writeStartElement(u"label");
    writeControlAttributes(markup, row);
    markup.writeEmptyElement(u"input");
    markup.writeAttribute(u"type", u"radio");
    markup.writeAttribute(u"name", u"Option1");
    markup.writeAttribute(u"value", decimal(row.index));
    markup.writeAttribute(u"aria-describedby", WindowMarkup::entryId(code.category));
    markup.writeAttribute(u"aria-label", code.caption);
    markup.writeStartElement(u"span");
    markup.writeAttribute(u"aria-hidden", u"true");
    markup.writeCharacters(code.caption);
    markup.writeEndElement();
    markup.writeEndElement();
}

// The buttons of the group under the label with the given index, in tab order.
std::u16string groupMemberIds(int label)
{
    std::u16string members;
    for (const ControlRow &row : controlTable)
        if (row.kind == ControlKind::OptionButton
            && Status::codes[std::size_t(row.index)].groupLabel == label) {
            if (!members.empty())
                members += u' ';
            members += WindowMarkup::controlId(row.kind, row.index);
        }
    return members;
}

// A group of buttons named by its heading, as the desktop window's option groups are: it owns
// its buttons for screen readers, which then say the group as a pupil reaches a button in it,
// while the buttons' elements stay where they are, in tab order, placed and styled alone.
void writeOptionGroup(Markup &markup, const Status::StatusGroup &group)
{
    markup.writeStartElement(u"div");
    markup.writeAttribute(u"id", WindowMarkup::groupId(group.label));
    markup.writeAttribute(u"role", u"group");
    markup.writeAttribute(u"aria-labelledby",
                          WindowMarkup::controlId(ControlKind::Label, group.label));
    markup.writeAttribute(u"aria-owns", groupMemberIds(group.label));
    markup.writeEndElement();
}

void writeListBox(Markup &markup, const ControlRow &row)
{
    markup.writeStartElement(u"select");
    writeControlAttributes(markup, row);
    markup.writeAttribute(u"size", decimal(int(Status::categories.size())));
    markup.writeAttribute(u"tabindex", u"-1");
    for (std::size_t i = 0; i < Status::categories.size(); ++i) {
        markup.writeStartElement(u"option");
        markup.writeAttribute(u"id", WindowMarkup::entryId(int(i)));
        markup.writeCharacters(Status::categories[i].entry);
        markup.writeEndElement();
    }
    markup.writeEndElement();
}

} // namespace

namespace WindowMarkup {

std::u16string controlId(ControlKind kind, int index)
{
    const std::u16string base(controlArrayName(kind));
    return isControlArray(kind) ? base + u'_' + decimal(index) : base;
}

std::u16string entryId(int category)
{
    return controlId(ControlKind::ListBox, 0) + u'_' + decimal(category);
}

std::u16string groupId(int label)
{
    return u"OptionGroup_" + decimal(label);
}

std::u16string formStyle()
{
    const PixelSize size = formPixelSize();
    std::u16string style = u"width: " + ems(size.width) + u"; height: " + ems(size.height);
    // Centred in the page and on whole pixels where the browser can round (the later declaration
    // wins where it is understood; elsewhere centring puts it where it falls), and never off the
    // page's top-left corner.
    for (const auto &[side, length] : {std::pair(u"left", size.width), {u"top", size.height}}) {
        const std::u16string centred = u"50% - " + halfPixelEms(length);
        style += u"; " + std::u16string(side) + u": max(0px, calc(" + centred + u"))";
        style += u"; " + std::u16string(side) + u": max(0px, round(" + centred + u", 1px))";
    }
    style += u"; background: " + cssColour(formBackground);
    style += u"; font-size: " + decimal(fontPoints) + u"pt";
    return style;
}

std::u16string controlStyle(const ControlRow &row)
{
    const PixelRect rect = pixelGeometry(row);
    std::u16string style = u"left: " + ems(rect.left) + u"; top: " + ems(rect.top);
    if (row.width != fitsImage)
        style += u"; width: " + ems(rect.width) + u"; height: " + ems(rect.height);
    style += u"; z-index: " + decimal(int(readingPosition(row.kind, row.index)));
    switch (row.kind) {
    case ControlKind::Label:
        style += u"; background: " + cssColour(labelBackground);
        break;
    case ControlKind::PictureBox:
        style += u"; border-width: " + pixels(pictureBorder);
        break;
    case ControlKind::OptionButton:
        style += u"; background: " + cssColour(Status::codes[std::size_t(row.index)].colour);
        break;
    case ControlKind::TextBox:
    case ControlKind::ListBox:
        break;
    }
    return style;
}

// A group stands where its first button would, and owns its buttons itself.
std::u16string readingOrderIds()
{
    std::u16string owned;
    int lastGroup = -1;
    for (const ControlId &id : ::readingOrder) {
        if (id.kind != ControlKind::OptionButton) {
            owned += controlId(id.kind, id.index) + u' ';
        } else if (const int label = Status::codes[std::size_t(id.index)].groupLabel;
                   label != lastGroup) {
            owned += groupId(label) + u' ';
            lastGroup = label;
        }
    }
    return owned + std::u16string(announcementId);
}

// The page's order of elements is the tab order, the table's; screen readers take the window's
// reading order from aria-owns, and the stacking follows it too.
std::u16string controls()
{
    Markup markup;
    for (const ControlRow &row : controlTable) {
        switch (row.kind) {
        case ControlKind::TextBox:
            writeTextBox(markup, row);
            break;
        case ControlKind::Label:
            writeLabel(markup, row);
            break;
        case ControlKind::PictureBox:
            writePictureBox(markup, row);
            break;
        case ControlKind::OptionButton:
            writeOptionButton(markup, row);
            break;
        case ControlKind::ListBox:
            writeListBox(markup, row);
            break;
        }
    }
    for (const Status::StatusGroup &group : Status::groups)
        writeOptionGroup(markup, group);
    markup.writeStartElement(u"div");
    markup.writeAttribute(u"id", announcementId);
    markup.writeAttribute(u"aria-live", u"polite");
    markup.writeEndElement();
    return markup.take();
}

} // namespace WindowMarkup
