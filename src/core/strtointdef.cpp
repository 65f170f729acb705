#include "strtointdefcore.h"

#include <cstddef>
#include <cstdint>

// No Qt here: the Windows units are built with this file alone.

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

int StrToIntDef(std::u16string_view text, int def)
{
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size && text[i] == u' ')
        ++i;

    bool negative = false;
    if (i < size && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }

    int base = 10;
    if (i < size && (text[i] == u'$' || text[i] == u'x' || text[i] == u'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < size && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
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
    const std::uint64_t limit =
        base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    std::uint64_t value = 0;
    for (; i < size; ++i) {
        const int digit = digitValue(text[i], base);
        if (digit < 0)
            return def;
        value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
        if (value > limit)
            return def;
    }

    // Hexadecimal digits give the 32 bits of a two's-complement number, which
    // "-" negates modulo 2^32: "-$80000000" stays the minimum, "-$FFFFFFFF" is 1.
    // Decimal values are in range already, so the same arithmetic is exact.
    std::uint32_t bits = static_cast<std::uint32_t>(value);
    if (negative)
        bits = 0u - bits;
    const std::int64_t result = bits >= 0x80000000u
                                    ? static_cast<std::int64_t>(bits) - 0x100000000ll
                                    : static_cast<std::int64_t>(bits);
    return static_cast<int>(result);
}
