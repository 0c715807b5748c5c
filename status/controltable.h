// The window and its controls as designed: position and size in twips, which are shown, the
// window's font, colours and banner, and what assistive technology is told of the controls
// that have no caption. The desktop window and the web page are both built from it; twips
// become pixels in one place, and each window scales those to its screen's density.
#pragma once

#include "statustables.h"

#include <array>
#include <string_view>

enum class ControlKind { TextBox, Label, PictureBox, OptionButton, ListBox };

struct ControlRow
{
    ControlKind kind;
    int index; // index in the control array of its kind
    int left;
    int top;
    int width;
    int height;
    bool shown;
};

// The picture box takes its size from its image and its border.
inline constexpr int fitsImage = 0;

inline constexpr int formWidth = 6915;
inline constexpr int formHeight = 4830;

// Rows stand in tab order.
// clang-format off
inline constexpr std::array<ControlRow, 15> controlTable { {
    // kind                      idx  left   top  width height shown
    { ControlKind::TextBox,      0,   120, 2880, 6735, 1815, true },
    { ControlKind::TextBox,      1,   600, 3240, 6735, 1815, false },
    { ControlKind::Label,        0,   960,    0, 4575,  375, true },
    { ControlKind::PictureBox,   0,  1800,  720, fitsImage, fitsImage, true },
    { ControlKind::OptionButton, 0,   120, 1680,  855,  285, true },
    { ControlKind::OptionButton, 1,   120, 2040,  855,  285, true },
    { ControlKind::OptionButton, 2,  2400, 1680,  735,  285, true },
    { ControlKind::OptionButton, 3,  2400, 2040,  735,  285, true },
    { ControlKind::OptionButton, 4,  2400, 2400,  735,  285, true },
    { ControlKind::OptionButton, 5,  4440, 1680,  735,  285, true },
    { ControlKind::OptionButton, 6,  4440, 2040,  735,  285, true },
    { ControlKind::Label,        1,   120, 1320, 1695,  375, true },
    { ControlKind::Label,        2,  2400, 1320, 1695,  375, true },
    { ControlKind::Label,        3,  4440, 1320, 1695,  375, true },
    { ControlKind::ListBox,      0,  5520, 1920, 1215,  630, false },
} };
// clang-format on

// The controls' names: the control array's name and, for a control of an array, its index.
// The desktop window writes them "Text1(0)", the page's elements "Text1_0".
constexpr std::u16string_view controlArrayName(ControlKind kind)
{
    constexpr std::u16string_view names[] = {u"Text1", u"Label1", u"Picture1", u"Option1",
                                             u"List1"};
    return names[int(kind)];
}

// The picture box is a single control; every other kind is an array.
constexpr bool isControlArray(ControlKind kind)
{
    return kind != ControlKind::PictureBox;
}

// The order in which a screen reader meets the controls: the heading, the banner, each group
// heading followed by its buttons, the text box, then the hidden controls. It is also their
// stacking order from the bottom up, which keeps the first button of each group over the
// bottom of its heading.
struct ControlId
{
    ControlKind kind;
    int index;
};
// clang-format off
inline constexpr std::array<ControlId, 15> readingOrder { {
    { ControlKind::Label, 0 }, { ControlKind::PictureBox, 0 },
    { ControlKind::Label, 1 }, { ControlKind::OptionButton, 0 }, { ControlKind::OptionButton, 1 },
    { ControlKind::Label, 2 }, { ControlKind::OptionButton, 2 }, { ControlKind::OptionButton, 3 },
    { ControlKind::OptionButton, 4 },
    { ControlKind::Label, 3 }, { ControlKind::OptionButton, 5 }, { ControlKind::OptionButton, 6 },
    { ControlKind::TextBox, 0 }, { ControlKind::TextBox, 1 }, { ControlKind::ListBox, 0 },
} };
// clang-format on

// A control's place in the reading order, which is also its stacking level.
constexpr std::size_t readingPosition(ControlKind kind, int index)
{
    std::size_t position = 0;
    while (position < readingOrder.size()
           && !(readingOrder[position].kind == kind && readingOrder[position].index == index))
        ++position;
    return position;
}

// The row of the control table that a control of the reading order has.
constexpr const ControlRow &controlRow(const ControlId &id)
{
    std::size_t row = 0;
    while (!(controlTable[row].kind == id.kind && controlTable[row].index == id.index))
        ++row;
    return controlTable[row];
}

// Every control of the table stands once in the reading order.
static_assert([] {
    for (const ControlId &id : readingOrder)
        static_cast<void>(controlRow(id));
    for (const ControlRow &row : controlTable)
        if (readingPosition(row.kind, row.index) == readingOrder.size())
            return false;
    return readingOrder.size() == controlTable.size();
}());

// Times New Roman, 12 points, is the font of the window and of every control.
inline constexpr int fontPoints = 12;

inline constexpr Status::Rgb formBackground {0xC0, 0xC0, 0xFF};
inline constexpr Status::Rgb labelBackground {0xFF, 0xC0, 0x80};

// The banner in the picture box, in pixels, and the picture box's three-dimensional border.
struct PixelSize
{
    int width;
    int height;
};
inline constexpr PixelSize bannerSize {191, 29};
inline constexpr int pictureBorder = 2;

// Names and descriptions for the controls whose content says nothing to a screen reader: the
// two text boxes, by index, and the banner.
struct AccessibleText
{
    std::u16string_view name;
    std::u16string_view description;
};
inline constexpr std::array<AccessibleText, 2> textBoxAccessible {{
    {u"Текст и резултат от избора",
     u"Текст за четене; след избор на код – групата и пълното име на категорията му"},
    {u"Цитат", {}},
}};
inline constexpr std::u16string_view bannerName = u"Скала на природозащитния статус";
inline constexpr std::u16string_view bannerDescription =
    u"Седем кръга с кодовете EX, EW, CR, EN, VU, NT и LC, от изчезнал до незастрашен; кръгът "
    u"EN е оцветен в оранжево.";

struct PixelRect
{
    int left;
    int top;
    int width;
    int height;
};

constexpr int pixelsFromTwips(int twips)
{
    constexpr int twipsPerPixel = 15;
    return twips / twipsPerPixel;
}

constexpr PixelRect pixelGeometry(const ControlRow &row)
{
    return {pixelsFromTwips(row.left), pixelsFromTwips(row.top), pixelsFromTwips(row.width),
            pixelsFromTwips(row.height)};
}

constexpr PixelSize formPixelSize()
{
    return {pixelsFromTwips(formWidth), pixelsFromTwips(formHeight)};
}
