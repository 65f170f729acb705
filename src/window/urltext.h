#pragma once

#include <QString>
#include <QUrl>

// The URL that a text denotes when given in full, as a browser parses it:
// leading and trailing spaces and control characters dropped, tabs and line
// breaks removed. No scheme is guessed and nothing else is changed.
QUrl urlFromText(const QString &text);
