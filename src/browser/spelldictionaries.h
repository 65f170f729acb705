#pragma once

#include <QStringList>

// The base names of the spelling dictionaries the engine can load, sorted:
// the .bdic files of the one folder it takes them from, as it chooses that
// folder (QTWEBENGINE_DICTIONARIES_PATH, else qtwebengine_dictionaries beside
// the executable, else Qt's own).
QStringList availableSpellDictionaries();
