#include "markup.h"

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
    for (const char16_t character : text) {
        switch (character) {
        case u'&':
            m_html += u"&amp;";
            break;
        case u'<':
            m_html += u"&lt;";
            break;
        case u'>':
            m_html += u"&gt;";
            break;
        case u'"':
            m_html += inAttribute ? u"&quot;" : u"\"";
            break;
        default:
            m_html += character;
        }
    }
}
