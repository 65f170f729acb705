#pragma once

#include <string>
#include <string_view>
#include <vector>

// A profile (INI) file divided into lines by the rules of the client's profile
// reader (settings/profilereader.cpp), with the line numbers an editor shows,
// for telling where a setting stands. The reader itself keeps its own scan:
// it decodes only what it compares or returns.
struct ProfileLine {
    enum class Kind {
        Section, // "[name]"
        Entry,   // "key=value"
        Other    // neither: the reader passes over it
    };

    int number = 0; // from 1; CR LF, a lone CR and a lone LF each end one line
    Kind kind = Kind::Other;
    // The section's name or the entry's key, blank-trimmed and ended at a NUL.
    std::u16string name;
    // The entry's value as the reader returns it, but uncut.
    std::u16string value;
    // The line, blank-trimmed.
    std::u16string text;
};

// Every line of the file held in bytes but blank ones. The encoding is the
// reader's: a UTF-8 or UTF-16 byte-order mark, otherwise UTF-8 (each invalid
// byte a U+FFFD).
std::vector<ProfileLine> profileLines(std::string_view bytes);

// Whether two names are the same to the reader; exact for ASCII names, and
// every name the client looks up is one.
bool sameProfileName(std::u16string_view a, std::u16string_view b);
