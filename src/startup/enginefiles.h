#pragma once

#include <QString>
#include <QStringList>

// Where the browser engine's helper process and resource file are looked for,
// in the engine's own order.
struct EngineSearch {
    QString processOverride;   // QTWEBENGINEPROCESS_PATH, when set
    QString resourcesOverride; // QTWEBENGINE_RESOURCES_PATH, when set
    QString libraryExecutablesPath;
    QString binariesPath;
    QString dataPath;
    QString applicationDirPath;
};

// The search of this installation and process environment.
EngineSearch currentEngineSearch();

struct EngineFileProblem {
    QString fileName;     // the file that could not be found
    QStringList searched; // every place it was looked for
};

// The first engine file that cannot be found, if any; fileName empty when all are there.
EngineFileProblem findMissingEngineFile(const EngineSearch &search);

// Raises EOSError naming the missing file when the engine could not start.
void checkEngineFiles();
