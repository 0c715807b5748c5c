#include "markup.h"

#include <algorithm>
#include <utility>

void Markup::writeStartElement(std::u16string_view tag)
{
    writeEmptyElement(tag);
    m_openElements.push_back(tag);
}

void Markup::writeEmptyElement(std::u16string_view tag)
{
    finishStartTag();
    m_html += u'<';
    m_html += tag;
    m_inStartTag = true;
}

void Markup::writeAttribute(std::u16string_view name, std::u16string_view value)
{
    writeBooleanAttribute(name);
    m_html += u"=\"";
    writeEscaped(value, true);
    m_html += u'"';
}

void Markup::writeBooleanAttribute(std::u16string_view name)
{
    m_html += u' ';
    m_html += name;
}

void Markup::writeCharacters(std::u16string_view text)
{
    finishStartTag();
    writeEscaped(text, false);
}

void Markup::writeEndElement()
{
    finishStartTag();
    m_html += u"</";
    m_html += m_openElements.back();
    m_html += u'>';
    m_openElements.pop_back();
}

std::u16string Markup::take()
{
    while (!m_openElements.empty())
        writeEndElement();
    finishStartTag();
    return std::exchange(m_html, {});
}

void Markup::finishStartTag()
{
    if (m_inStartTag)
        m_html += u'>';
    m_inStartTag = false;
}

void Markup::writeEscaped(std::u16string_view text, bool inAttribute)
{
    const std::u16string_view special = inAttribute ? u"&<>\"" : u"&<>";
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t found = std::min(text.find_first_of(special, start), text.size());
        m_html.append(text.substr(start, found - start));
        if (found == text.size())
            break;
        switch (text[found]) {
        case u'&':
            m_html += u"&amp;";
            break;
        case u'<':
            m_html += u"&lt;";
            break;
        case u'>':
            m_html += u"&gt;";
            break;
        default:
            m_html += u"&quot;";
        }
        start = found + 1;
    }
}
