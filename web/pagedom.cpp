#include "pagedom.h"

extern "C" {
void page_set_attribute(const char16_t *id, std::size_t idLength, const char16_t *name,
                        std::size_t nameLength, const char16_t *value, std::size_t valueLength);
void page_set_property(const char16_t *id, std::size_t idLength, const char16_t *name,
                       std::size_t nameLength, const char16_t *value, std::size_t valueLength);
std::size_t page_property(const char16_t *id, std::size_t idLength, const char16_t *name,
                          std::size_t nameLength, char16_t *buffer, std::size_t capacity);
void page_set_style(const char16_t *id, std::size_t idLength, const char16_t *declarations,
                    std::size_t declarationsLength);
void page_select_start(const char16_t *id, std::size_t idLength);
void page_focus(const char16_t *id, std::size_t idLength);
void page_scroll_to_top(const char16_t *id, std::size_t idLength);
void page_on_radio_change(const char16_t *id, std::size_t idLength, const char16_t *group,
                          std::size_t groupLength, void (*callback)(int));
}

namespace PageDom {

void setAttribute(std::u16string_view id, std::u16string_view name, std::u16string_view value)
{
    page_set_attribute(id.data(), id.size(), name.data(), name.size(), value.data(), value.size());
}

void setProperty(std::u16string_view id, std::u16string_view name, std::u16string_view value)
{
    page_set_property(id.data(), id.size(), name.data(), name.size(), value.data(), value.size());
}

std::u16string property(std::u16string_view id, std::u16string_view name)
{
    // Most properties read are a caption or an entry; a longer one is read again, once its
    // length is known.
    std::u16string text(64, u'\0');
    for (;;) {
        const std::size_t length =
            page_property(id.data(), id.size(), name.data(), name.size(), text.data(), text.size());
        if (length < text.size()) {
            text.resize(length);
            return text;
        }
        text.resize(length + 1);
    }
}

void setStyle(std::u16string_view id, std::u16string_view declarations)
{
    page_set_style(id.data(), id.size(), declarations.data(), declarations.size());
}

void selectStart(std::u16string_view id)
{
    page_select_start(id.data(), id.size());
}

void focus(std::u16string_view id)
{
    page_focus(id.data(), id.size());
}

void scrollToTop(std::u16string_view id)
{
    page_scroll_to_top(id.data(), id.size());
}

void onRadioChange(std::u16string_view id, std::u16string_view group, void (*callback)(int value))
{
    page_on_radio_change(id.data(), id.size(), group.data(), group.size(), callback);
}

} // namespace PageDom
