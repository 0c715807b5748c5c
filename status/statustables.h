// The fixed data the program teaches: the status categories, the group headings under which
// the selectable codes stand, and the seven selectable codes with their colours.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace Status {

// One entry of the category list: Bulgarian name, code and English name, as the window lists it.
struct StatusCategory
{
    std::u16string_view entry;
};

// A group heading, shown by the label with the given index.
struct StatusGroup
{
    int label;
    std::u16string_view caption;
};

struct Rgb
{
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

// A selectable code: the option button's caption and colour, the label of its group and the
// index of its category entry.
struct StatusCode
{
    std::u16string_view caption;
    Rgb colour;
    int groupLabel;
    int category;
};

// Entries 0 to 6 keep a trailing blank; the last one, which no button selects, has none.
inline constexpr std::array<StatusCategory, 8> categories {{
    {u"Изчезнал (EX/Extinct) "},
    {u"Изчезнал в природата (EW/Extinct in the Wild) "},
    {u"Критично застрашен (CR/Critically Endangered) "},
    {u"Застрашен (EN/Endangered) "},
    {u"Уязвим (VU/Vulnerable) "},
    {u"Потенциално застрашен (NT/Near Threatened) "},
    {u"Незастрашен (LC/Least Concern) "},
    {u"Недостатъчно проучен (DD/Data Deficient)"},
}};

inline constexpr std::u16string_view heading = u"Кодове природозащитен статут";

inline constexpr std::array<StatusGroup, 3> groups {{
    {1, u" Изчезнал"},
    {2, u" Застрашен"},
    {3, u" Незастрашен"},
}};

inline constexpr std::array<StatusCode, 7> codes {{
    {u"EX", {192, 0, 0}, 1, 0},
    {u"EW", {255, 0, 0}, 1, 1},
    {u"CR", {192, 192, 0}, 2, 2},
    {u"EN", {255, 255, 0}, 2, 3},
    {u"VU", {255, 255, 128}, 2, 4},
    {u"NT", {0, 192, 0}, 3, 5},
    {u"LC", {128, 255, 128}, 3, 6},
}};

// The caption of Label1(index): the window's heading for 0, a group heading for 1 to 3.
constexpr std::u16string_view labelCaption(int index)
{
    return index == 0 ? heading : groups[std::size_t(index - 1)].caption;
}

// The heading level of Label1(index): 1 for the window's heading, 2 for a group heading, as a
// page's h1 and h2.
constexpr int labelHeadingLevel(int index)
{
    return index == 0 ? 1 : 2;
}

// The label of the group an option belongs to; none for an index that no option has.
constexpr std::optional<int> groupLabelOf(int option)
{
    if (option < 0 || option >= int(codes.size()))
        return std::nullopt;
    return codes[std::size_t(option)].groupLabel;
}

} // namespace Status
