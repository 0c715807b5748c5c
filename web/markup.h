// HTML written from the program's own texts, in the manner of QXmlStreamWriter: every text and
// attribute value is escaped, so that no text of the tables can open an element or end an
// attribute, whatever it holds.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class Markup
{
public:
    void writeStartElement(std::u16string_view tag);
    // An element with no content and no end tag, such as img or input.
    void writeEmptyElement(std::u16string_view tag);
    // Attributes of the element just started.
    void writeAttribute(std::u16string_view name, std::u16string_view value);
    void writeBooleanAttribute(std::u16string_view name);
    void writeCharacters(std::u16string_view text);
    void writeEndElement();

    // The markup written, every element ended.
    std::u16string take();

private:
    void finishStartTag();
    void writeEscaped(std::u16string_view text, bool inAttribute);

    std::u16string m_html;
    std::vector<std::u16string_view> m_openElements;
    bool m_inStartTag = false;
};
