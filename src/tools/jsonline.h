#pragma once

#include <string>
#include <string_view>

// One JSON object on one line, in plain ASCII: every other UTF-16 code unit of
// a text is written as a \u escape, so that any text, even one that is no
// valid Unicode, comes out unchanged and alike on every platform.
class JsonLine
{
public:
    void addText(std::string_view key, std::u16string_view value);
    void addSwitch(std::string_view key, bool value);

    // The object, without a line break.
    std::string text() const;

private:
    void addKey(std::string_view key);

    std::string m_members;
};
