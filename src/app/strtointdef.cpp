#include "strtointdef.h"

#include <QtGlobal>

namespace
{

// The digit's value in base, or -1. Only ASCII digits count: QChar::isDigit()
// would also accept Arabic-Indic, fullwidth and other Unicode digits.
int digitValue(char16_t c, int base)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (base == 16 && c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (base == 16 && c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

} // namespace

int StrToIntDef(const QString &text, int def)
{
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size && text.at(i) == u' ')
        ++i;

    bool negative = false;
    if (i < size && (text.at(i) == u'+' || text.at(i) == u'-')) {
        negative = text.at(i) == u'-';
        ++i;
    }

    int base = 10;
    if (i < size && (text.at(i) == u'$' || text.at(i) == u'x' || text.at(i) == u'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < size && text.at(i) == u'0' &&
               (text.at(i + 1) == u'x' || text.at(i + 1) == u'X')) {
        // "0x" is always the prefix, never a decimal 0 followed by a letter, so
        // "0x" alone has no digits and is invalid.
        base = 16;
        i += 2;
    }
    if (i == size)
        return def;

    // The limit is checked after every digit, so value stays far below 2^64.
    // It bounds the value, not the digit count: leading zeros ("$000000001")
    // are accepted because the number they write still fits in 32 bits.
    const quint64 limit = base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    quint64 value = 0;
    for (; i < size; ++i) {
        const int digit = digitValue(text.at(i).unicode(), base);
        if (digit < 0)
            return def;
        value = value * static_cast<quint64>(base) + static_cast<quint64>(digit);
        if (value > limit)
            return def;
    }

    // Hexadecimal digits give the 32 bits of a two's-complement number, which
    // "-" negates modulo 2^32: "-$80000000" stays the minimum, "-$FFFFFFFF" is 1.
    // Decimal values are in range already, so the same arithmetic is exact.
    quint32 bits = static_cast<quint32>(value);
    if (negative)
        bits = 0u - bits;
    const qint64 result =
        bits >= 0x80000000u ? static_cast<qint64>(bits) - 0x100000000ll : static_cast<qint64>(bits);
    return static_cast<int>(result);
}
