#include "jsonline.h"

#include "core/asciitext.h"

namespace
{

void appendString(std::string &out, std::u16string_view text)
{
    out += '"';
    for (const char16_t c : text) {
        if (c == u'"' || c == u'\\')
            out += '\\';
        appendAscii(out, c);
    }
    out += '"';
}

} // namespace

void JsonLine::addKey(std::string_view key)
{
    if (!m_members.empty())
        m_members += ',';
    std::u16string name;
    for (const char c : key)
        name += static_cast<char16_t>(static_cast<unsigned char>(c));
    appendString(m_members, name);
    m_members += ':';
}

void JsonLine::addText(std::string_view key, std::u16string_view value)
{
    addKey(key);
    appendString(m_members, value);
}

void JsonLine::addSwitch(std::string_view key, bool value)
{
    addKey(key);
    m_members += value ? "true" : "false";
}

std::string JsonLine::text() const
{
    return '{' + m_members + '}';
}
