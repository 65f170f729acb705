#pragma once

// Text from fuzz input that keeps every code unit. QString::fromUtf16() and
// fromUtf8() drop a leading byte-order mark; here every U+FEFF must stay the
// character it is.

#include <QString>
#include <QStringDecoder>

#include <string>

// Loops of the harness's own bookkeeping tell the fuzzer nothing about the
// unit; left uninstrumented they do not slow every run.
#define HARNESS_ONLY __attribute__((no_sanitize("coverage")))

HARNESS_ONLY inline QString unitsText(const char16_t *units, qsizetype size)
{
    return QString(reinterpret_cast<const QChar *>(units), size);
}

inline QString unitsText(const char16_t *units)
{
    return unitsText(units, static_cast<qsizetype>(std::char_traits<char16_t>::length(units)));
}

inline QString unitsText(const std::u16string &text)
{
    return unitsText(text.data(), static_cast<qsizetype>(text.size()));
}

inline QString utf8Text(const char *bytes, qsizetype size)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                       QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(bytes, size));
}
