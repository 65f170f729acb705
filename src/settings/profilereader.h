#pragma once

#include <QByteArray>
#include <QString>

// A profile (INI) reader with the observable rules of the Windows profile API:
// names compared without regard to case, blanks around keys and values
// dropped, one pair of enclosing quotes dropped, at most 2047 characters.

// Longest value handed back, as with a 2048-character buffer.
constexpr int ProfileValueMaxLength = 2047;

// Looks key up in section of the profile held in bytes; def when the section or
// the key is absent. Like the value, def is cut to ProfileValueMaxLength, and
// it loses its trailing spaces.
QString profileStringFromBytes(const QByteArray &bytes, const QString &section, const QString &key,
                               const QString &def);

// The same for the file at path; def when it is no regular file or cannot be
// read. Never blocks on special files and never throws.
QString readProfileString(const QString &path, const QString &section, const QString &key,
                          const QString &def);

// A profile file read once, for several look-ups: a missing or unreadable
// file answers every look-up with its default.
class ProfileFile
{
public:
    explicit ProfileFile(const QString &path);
    QString readString(const QString &section, const QString &key, const QString &def) const;

private:
    QByteArray m_bytes;
    bool m_readable = false;
};
