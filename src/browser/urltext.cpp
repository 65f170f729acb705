#include "urltext.h"

#include "core/startaddress.h"

#include <QStringView>

#include <cstddef>
#include <string>

QString urlText(const QString &text)
{
    const QStringView view(text);
    const std::u16string cleaned =
        urlTextOf(std::u16string_view(view.utf16(), static_cast<std::size_t>(view.size())));
    return QString::fromUtf16(cleaned.data(), static_cast<qsizetype>(cleaned.size()));
}

QUrl exactUrl(const QString &text)
{
    // Beyond printable ASCII QUrl applies its own encodings (IDNA among them),
    // which need not be the engine's.
    for (QChar c : text)
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7F)
            return QUrl();
    const QByteArray bytes = text.toLatin1();
    const QUrl url = QUrl::fromEncoded(bytes, QUrl::StrictMode);
    // The engine is handed the encoded form.
    if (!url.isValid() || url.toEncoded() != bytes)
        return QUrl();
    return url;
}

bool isWebScheme(const QString &url)
{
    return url.startsWith(QLatin1String("http:"), Qt::CaseInsensitive) ||
           url.startsWith(QLatin1String("https:"), Qt::CaseInsensitive);
}

QString javaScriptString(const QString &text)
{
    QString literal;
    literal.reserve(text.size() + 2);
    literal += QLatin1Char('"');
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x20 && u < 0x7F && u != u'"' && u != u'\\')
            literal += c;
        else
            literal += QStringLiteral("\\u%1").arg(uint(u), 4, 16, QLatin1Char('0'));
    }
    literal += QLatin1Char('"');
    return literal;
}
