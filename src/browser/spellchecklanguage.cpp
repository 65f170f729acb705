#include "spellchecklanguage.h"

namespace
{
const QString FallbackLanguage = QStringLiteral("en_US");

// "de-DE", "de_DE" and "de" alike give "de".
QString languagePart(const QString &name)
{
    return name.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0).toLower();
}

bool sameName(const QString &dictionary, const QString &localeName)
{
    QString a = dictionary, b = localeName;
    a.replace(QLatin1Char('_'), QLatin1Char('-'));
    b.replace(QLatin1Char('_'), QLatin1Char('-'));
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
} // namespace

QString spellCheckLanguage(const QString &localeName, const QStringList &dictionaries)
{
    for (const QString &dictionary : dictionaries)
        if (sameName(dictionary, localeName))
            return dictionary;
    const QString language = languagePart(localeName);
    for (const QString &dictionary : dictionaries)
        if (languagePart(dictionary) == language)
            return dictionary;
    for (const QString &dictionary : dictionaries)
        if (sameName(dictionary, FallbackLanguage))
            return dictionary;
    return {};
}
