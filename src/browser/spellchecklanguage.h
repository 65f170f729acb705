#pragma once

#include <QString>
#include <QStringList>

// The language the engine checks spelling in, taken as the base name of one
// of the dictionaries (each named as in "en_US.bdic" or "en-US.bdic"). localeName is the
// desk's locale as QLocale::name() gives it ("de_DE", "pt_BR", "C"). The
// dictionary of that language and territory comes first, then the first one
// of the same language in the order given, then American English. Empty when
// none of these is there.
QString spellCheckLanguage(const QString &localeName, const QStringList &dictionaries);
