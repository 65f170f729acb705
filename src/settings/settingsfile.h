#pragma once

#include <QString>

#include <memory>

// settings.ini, read through the system's own profile reader on Windows, as
// the profile API is (settingsfile_win.cpp); elsewhere read once for all keys
// by the same rules (settingsfile_unix.cpp).
class SettingsFile
{
public:
    explicit SettingsFile(const QString &path);
    ~SettingsFile();

    // The key's value in the settings' section, or def when it is absent.
    QString readString(const QString &key, const QString &def) const;

private:
    struct Reader;
    std::unique_ptr<Reader> m_reader;
};
