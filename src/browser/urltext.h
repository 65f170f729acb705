#pragma once

#include <QString>
#include <QUrl>

// The empty page a view shows before its first page.
inline QString blankPageUrl()
{
    return QStringLiteral("about:blank");
}

// The text of a URL given in full, as a browser takes it: leading and trailing
// spaces and control characters dropped, tabs and line breaks removed. No
// scheme is guessed and nothing else is changed.
QString urlText(const QString &text);

// The URL whose every form is exactly text, so that the engine, which parses
// the URL's text again, reads text itself. Empty when QUrl would change text
// on the way: it decodes, re-encodes and normalises parts that the engine
// keeps as written, and it cannot hold some of them at all (a "%" that is not
// followed by two hexadecimal digits, for one).
QUrl exactUrl(const QString &text);

// Whether the engine sends a navigation's URL to a server as written, so that
// only the engine itself may turn the text into a request.
bool isWebScheme(const QString &url);

// text as a JavaScript string literal of plain ASCII, every UTF-16 code unit
// kept.
QString javaScriptString(const QString &text);
