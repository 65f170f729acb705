#pragma once

#include <QString>

#include <functional>

// fileName, or, where taken says it is taken, the first of "name (1).ext",
// "name (2).ext", ... that is not, as Chromium numbers a download: the number
// goes before the extension, before both parts of a compressed archive's
// (".tar.gz", ".tar.xz", ".svg.z"), at the end of a name without one (a
// leading dot starts no extension).
QString freeFileName(const QString &fileName, const std::function<bool(const QString &)> &taken);
