// Builds the window from the control table and the status tables as the page's elements,
// answers the pick handler from them, and wires the option group's changes to the handler.
#include "statuspage.h"

#include "builtintexts.h"
#include "controltable.h"
#include "selection.h"
#include "statustables.h"

#include <emscripten/bind.h>

#include <algorithm>
#include <string>
#include <utility>

using emscripten::val;

namespace {

StatusPage *shownPage = nullptr;

// How long the live region keeps a result once it has been given it: long enough for a screen
// reader to take it, short enough that reading through the page afterwards meets the result in
// the box alone.
constexpr int announcementMilliseconds = 1500;

val text(std::u16string_view value)
{
    return val(std::u16string(value));
}

val utf8Text(std::string_view text)
{
    return val(std::string(text));
}

// The C library's formatting would be the largest part of the program; these few numbers need
// none of it.
std::string decimal(int value)
{
    std::string digits;
    do {
        digits.insert(digits.begin(), char('0' + value % 10));
        value /= 10;
    } while (value > 0);
    return digits;
}

std::string controlId(ControlKind kind, int index)
{
    static constexpr const char *arrayNames[] = {"Text1", "Label1", "Picture1", "Option1", "List1"};
    const std::string base = arrayNames[int(kind)];
    return kind == ControlKind::PictureBox ? base : base + '_' + decimal(index);
}

std::string pixels(int value)
{
    return decimal(value) + "px";
}

std::string cssColour(Status::Rgb rgb)
{
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    std::string colour = "#";
    for (const std::uint8_t component : {rgb.red, rgb.green, rgb.blue}) {
        colour += hexDigits[component >> 4];
        colour += hexDigits[component & 0xF];
    }
    return colour;
}

int stackingLevel(const ControlRow &row)
{
    const auto found =
        std::find_if(readingOrder.begin(), readingOrder.end(), [&row](const ControlId &id) {
            return id.kind == row.kind && id.index == row.index;
        });
    return int(found - readingOrder.begin());
}

void optionChanged(val event)
{
    if (shownPage)
        shownPage->optionChanged(event);
}

void clearAnnouncement()
{
    if (shownPage)
        shownPage->clearAnnouncement();
}

} // namespace

EMSCRIPTEN_BINDINGS(statuspage)
{
    emscripten::function("optionChanged", &optionChanged);
    emscripten::function("clearAnnouncement", &clearAnnouncement);
}

StatusPage::StatusPage(val form)
    : m_document(val::global("document"))
    , m_form(std::move(form))
    , m_text1(2, val::undefined())
    , m_label1(4, val::undefined())
    , m_list1(1, val::undefined())
    , m_announcement(val::undefined())
    , m_announcementTimer(val::undefined())
{
    const PixelSize size = formPixelSize();
    val style = m_form["style"];
    style.set("width", pixels(size.width));
    style.set("height", pixels(size.height));
    // Centred in the page and on whole pixels, where the browser can round (else wherever
    // centring puts it), and never off the page's top-left corner.
    for (const auto &[side, length] : {std::pair("left", size.width), {"top", size.height}}) {
        const std::string centred = "50% - " + decimal(length / 2) + (length % 2 ? ".5px" : "px");
        style.set(side, "max(0px, calc(" + centred + "))");
        style.set(side, "max(0px, round(" + centred + ", 1px))");
    }
    style.set("background", cssColour(formBackground));
    style.set("fontSize", decimal(fontPoints) + "pt");

    // The page's order of elements is the tab order, the table's; screen readers take the
    // window's reading order from aria-owns, and the stacking follows it too.
    for (const ControlRow &row : controlTable) {
        val control = createControl(row);
        control.set("id", controlId(row.kind, row.index));
        const PixelRect rect = pixelGeometry(row);
        val controlStyle = control["style"];
        controlStyle.set("left", pixels(rect.left));
        controlStyle.set("top", pixels(rect.top));
        if (row.width != fitsImage) {
            controlStyle.set("width", pixels(rect.width));
            controlStyle.set("height", pixels(rect.height));
        }
        controlStyle.set("zIndex", stackingLevel(row));
        control.set("hidden", !row.shown);
        m_form.call<void>("append", control);
    }
    m_announcement = createElement("div");
    m_announcement.set("id", std::string("announcement"));
    m_announcement.call<void>("setAttribute", std::string("aria-live"), std::string("polite"));
    m_form.call<void>("append", m_announcement);

    std::string owned;
    for (const ControlId &id : readingOrder)
        owned += controlId(id.kind, id.index) + ' ';
    m_form.call<void>("setAttribute", std::string("aria-owns"), owned + "announcement");

    shownPage = this;
    m_form.call<void>("addEventListener", std::string("change"),
                      val::module_property("optionChanged"));

    // The reading text from its first line, the caret at its start, nothing selected. Focusing
    // a box scrolls to its caret, so the caret is placed first.
    val box = m_text1[0];
    box.call<void>("setSelectionRange", 0, 0);
    box.call<void>("focus");
    box.set("scrollTop", 0);
}

val StatusPage::createElement(const char *tag) const
{
    return m_document.call<val>("createElement", std::string(tag));
}

val StatusPage::createControl(const ControlRow &row)
{
    switch (row.kind) {
    case ControlKind::TextBox:
        return m_text1[std::size_t(row.index)] = createTextBox(row.index);
    case ControlKind::Label:
        return m_label1[std::size_t(row.index)] = createLabel(row.index);
    case ControlKind::PictureBox:
        return createPictureBox();
    case ControlKind::OptionButton:
        return createOptionButton(row.index);
    case ControlKind::ListBox:
        return m_list1[std::size_t(row.index)] = createListBox();
    }
    __builtin_unreachable();
}

val StatusPage::createTextBox(int index)
{
    val box = createElement("textarea");
    box.set("readOnly", true);
    box.set("spellcheck", false);
    box.set("value", utf8Text(index == 0 ? readingText : quotationText));
    box.call<void>("setAttribute", std::string("aria-label"),
                   text(index == 0 ? readingBoxName : quotationBoxName));
    if (index == 0)
        box.call<void>("setAttribute", std::string("aria-description"),
                       text(readingBoxDescription));
    return box;
}

val StatusPage::createLabel(int index)
{
    val label = createElement(index == 0 ? "h1" : "h2");
    label.set("textContent",
              text(index == 0 ? Status::heading : Status::groups[index - 1].caption));
    label["style"].set("background", cssColour(labelBackground));
    return label;
}

val StatusPage::createPictureBox()
{
    val picture = createElement("img");
    picture.set("src", std::string("banner.jpg"));
    picture.set("srcset", std::string("banner.jpg 1x, banner@2x.jpg 2x"));
    picture.set("width", bannerSize.width);
    picture.set("height", bannerSize.height);
    picture.set("alt", text(bannerName));
    picture.call<void>("setAttribute", std::string("aria-description"), text(bannerDescription));
    // A tab stop of its own, as the picture box is on the desktop.
    picture.set("tabIndex", 0);
    picture["style"].set("borderWidth", pixels(pictureBorder));
    return picture;
}

// The button's rectangle is a label, so that a click anywhere in its colour picks it; the
// radio button inside is what the keyboard and screen readers use.
val StatusPage::createOptionButton(int index)
{
    const Status::StatusCode &code = Status::codes[std::size_t(index)];
    val option = createElement("label");
    option["style"].set("background", cssColour(code.colour));
    val radio = createElement("input");
    radio.set("type", std::string("radio"));
    radio.set("name", std::string("Option1"));
    radio.set("value", decimal(index));
    // The description is the category's entry, read from the list as the handler reads it.
    radio.call<void>("setAttribute", std::string("aria-describedby"),
                     controlId(ControlKind::ListBox, 0) + "_" + decimal(code.category));
    val caption = createElement("span");
    caption.set("textContent", text(code.caption));
    option.call<void>("append", radio, caption);
    return option;
}

val StatusPage::createListBox()
{
    val list = createElement("select");
    list.set("size", int(Status::categories.size()));
    list.set("tabIndex", -1);
    for (std::size_t i = 0; i < Status::categories.size(); ++i) {
        val entry = createElement("option");
        entry.set("id", controlId(ControlKind::ListBox, 0) + "_" + decimal(int(i)));
        entry.set("textContent", text(Status::categories[i].entry));
        list.call<void>("append", entry);
    }
    return list;
}

void StatusPage::optionChanged(const val &event)
{
    const val target = event["target"];
    if (target["name"].as<std::string>() != "Option1")
        return;
    // The buttons' values are their indices, one digit each.
    const std::string value = target["value"].as<std::string>();
    pick(value[0] - '0');
}

// The handler builds the result in steps, all within this one task: the page draws, and a
// screen reader hears, the result alone.
void StatusPage::pick(int index)
{
    Status::Option1_Click(*this, std::int16_t(index));
    val box = m_text1[0];
    box.call<void>("setSelectionRange", 0, 0);
    box.set("scrollTop", 0);
    announce(resultText());
}

void StatusPage::announce(const std::u16string &result)
{
    val window = val::global("window");
    if (!m_announcementTimer.isUndefined())
        window.call<void>("clearTimeout", m_announcementTimer);
    m_announcement.set("textContent", val(result));
    m_announcementTimer = window.call<val>("setTimeout", val::module_property("clearAnnouncement"),
                                           announcementMilliseconds);
}

void StatusPage::clearAnnouncement()
{
    if (m_announcementTimer.isUndefined())
        return;
    val::global("window").call<void>("clearTimeout", m_announcementTimer);
    m_announcementTimer = val::undefined();
    m_announcement.set("textContent", std::string());
}

std::u16string StatusPage::resultText() const
{
    return m_text1[0]["value"].as<std::u16string>();
}

void StatusPage::setResultText(std::u16string_view text)
{
    m_text1[0].set("value", std::u16string(text));
}

std::u16string StatusPage::groupCaption(int label) const
{
    return m_label1[std::size_t(label)]["textContent"].as<std::u16string>();
}

std::u16string StatusPage::categoryEntry(int index) const
{
    return m_list1[0]["options"][index]["textContent"].as<std::u16string>();
}
