// Fuzzes StrToIntDef against a reference model of the integer rule written
// here from the rule's own wording, in a different style from the unit (it
// counts significant digits instead of bounding a running value), so that one
// mistake is unlikely to be made twice.
//
// Input: the first byte picks how the rest becomes the text:
//   '0' (and every byte = 0 mod 4): the rest as UTF-8;
//   '1' (1 mod 4): each byte mapped onto the rule's own alphabet, with a few
//       bytes standing for look-alikes (tab, NUL, Unicode digits and spaces);
//   '2' (2 mod 4): the rest as raw UTF-16 LE code units, lone surrogates too;
//   '3' (3 mod 4): a number written from parts the fuzzer picks (spaces, sign,
//       prefix, leading zeros, a value near a range boundary, a suffix).
#include "strtointdef.h"

#include "fuzztext.h"

#include <QString>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace
{

// Two defaults: 0 is what the right-click switch passes, the other differs
// from it, so a converted value can never pass for the default in both calls.
constexpr int DefaultA = 0;
constexpr int DefaultB = 0x5EEDF00D;

int hexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

bool startsWith(const std::u16string &text, const char16_t *prefix)
{
    return text.compare(0, std::char_traits<char16_t>::length(prefix), prefix) == 0;
}

// The integer the text denotes under the rule, or nothing when it denotes none.
std::optional<std::int32_t> modelValue(const std::u16string &text)
{
    std::size_t pos = 0;
    while (pos < text.size() && text[pos] == u' ')
        ++pos;
    bool minus = false;
    if (pos < text.size() && (text[pos] == u'+' || text[pos] == u'-')) {
        minus = text[pos] == u'-';
        ++pos;
    }
    std::u16string rest = text.substr(pos);

    bool hex = false;
    if (startsWith(rest, u"0x") || startsWith(rest, u"0X")) {
        hex = true;
        rest.erase(0, 2);
    } else if (startsWith(rest, u"$") || startsWith(rest, u"x") || startsWith(rest, u"X")) {
        hex = true;
        rest.erase(0, 1);
    }
    if (rest.empty())
        return std::nullopt;
    for (const char16_t c : rest) {
        const bool isDigit = hex ? hexValue(c) >= 0 : (c >= u'0' && c <= u'9');
        if (!isDigit)
            return std::nullopt;
    }

    const std::size_t firstSignificant = rest.find_first_not_of(u'0');
    const std::u16string significant =
        firstSignificant == std::u16string::npos ? std::u16string() : rest.substr(firstSignificant);

    if (!hex) {
        // 2147483648 has ten digits; any eleventh is out of range for sure.
        if (significant.size() > 10)
            return std::nullopt;
        std::int64_t magnitude = 0;
        for (const char16_t c : significant)
            magnitude = magnitude * 10 + (c - u'0');
        const std::int64_t value = minus ? -magnitude : magnitude;
        if (value < INT32_MIN || value > INT32_MAX)
            return std::nullopt;
        return static_cast<std::int32_t>(value);
    }

    if (significant.size() > 8)
        return std::nullopt;
    std::uint32_t bits = 0;
    for (const char16_t c : significant)
        bits = bits * 16 + static_cast<std::uint32_t>(hexValue(c));
    std::int64_t value = bits >= 0x80000000u ? static_cast<std::int64_t>(bits) - 0x100000000ll
                                             : static_cast<std::int64_t>(bits);
    if (minus)
        value = -value;
    // Negating -2^31 leaves 2^31, whose 32 bits are -2^31 again.
    if (value > INT32_MAX)
        value -= 0x100000000ll;
    return static_cast<std::int32_t>(value);
}

// The rule's alphabet, plus characters a careless reader might accept: other
// spaces, other digits, letters just past "f", separators, a NUL.
const char16_t Alphabet[] = u" +-$xX0123456789abcdefABCDEF";
const char16_t LookAlikes[] = {
    u'\t',  u'\n',  u'\r',  0x0000, 0x00A0, 0x3000, 0x2007, 0x0661, 0x06F1, 0x0966, 0xFF10, 0xFF11,
    0xFF21, 0xFF41, 0x00B2, 0x00B9, 0x2460, u'g',   u'G',   u'.',   u',',   u'_',   u'#',   u'h',
    u'o',   0xD835, 0xDFCF, 0xFEFF, 0x2212, 0xFF0B, 0xFF0D, 0xFF04, 0x0130, 0x212A};

std::u16string mappedText(const uint8_t *data, size_t size)
{
    constexpr size_t alphabetSize = sizeof(Alphabet) / sizeof(Alphabet[0]) - 1;
    constexpr size_t lookAlikeCount = sizeof(LookAlikes) / sizeof(LookAlikes[0]);
    std::u16string text;
    for (size_t i = 0; i < size; ++i) {
        const uint8_t b = data[i];
        if (b >= 0xC0)
            text += LookAlikes[(b - 0xC0) % lookAlikeCount];
        else if (b < 0x80 && std::char_traits<char16_t>::find(Alphabet, alphabetSize, b))
            text += static_cast<char16_t>(b); // keeps seeds readable
        else
            text += Alphabet[b % alphabetSize];
    }
    return text;
}

// Values on both sides of every boundary the rule draws.
const std::int64_t Interesting[] = {0,          1,           9,           10,          15,
                                    16,         255,         256,         0x7FFFFFFF,  0x80000000,
                                    0xFFFFFFFF, 0x100000000, 2147483647,  2147483648,  4294967295,
                                    4294967296, 9999999999,  10000000000, 99999999999, 0xFFFFFFFFF};

std::u16string builtText(FuzzedDataProvider &in)
{
    std::u16string text(in.ConsumeIntegralInRange<size_t>(0, 3), u' ');
    static const char16_t *const signs[] = {u"", u"+", u"-", u"--", u"+-", u"- "};
    text += signs[in.ConsumeIntegralInRange<size_t>(0, 5)];
    static const char16_t *const prefixes[] = {u"", u"$", u"x", u"X", u"0x", u"0X", u"00x", u"$0x"};
    const size_t prefix = in.ConsumeIntegralInRange<size_t>(0, 7);
    text += prefixes[prefix];
    text += std::u16string(in.ConsumeIntegralInRange<size_t>(0, 12), u'0');

    std::uint64_t magnitude;
    if (in.ConsumeBool()) {
        magnitude = static_cast<std::uint64_t>(Interesting[in.ConsumeIntegralInRange<size_t>(
                        0, sizeof(Interesting) / sizeof(Interesting[0]) - 1)]) +
                    static_cast<std::uint64_t>(in.ConsumeIntegralInRange<int>(-2, 2));
    } else {
        magnitude = in.ConsumeIntegral<std::uint64_t>() >> in.ConsumeIntegralInRange<int>(0, 63);
    }
    // Mostly digits of the prefix's base; now and then the other base's.
    const bool hexPrefix = prefix != 0;
    const bool mismatch = in.ConsumeIntegralInRange<int>(0, 7) == 0;
    const int base = hexPrefix != mismatch ? 16 : 10;
    std::string digits = QString::number(magnitude, base).toStdString();
    if (in.ConsumeBool()) {
        for (char &c : digits)
            c = static_cast<char>(c >= 'a' && c <= 'f' ? c - 'a' + 'A' : c);
    }
    for (const char c : digits)
        text += static_cast<char16_t>(c);

    static const char16_t *const suffixes[] = {u"",  u"",  u"",   u" ", u".",  u"0",
                                               u"f", u"g", u"\t", u"h", u" 1", u"\u0661"};
    text += suffixes[in.ConsumeIntegralInRange<size_t>(0, 11)];
    return text;
}

std::u16string textFrom(const uint8_t *data, size_t size)
{
    if (size == 0)
        return {};
    const uint8_t *rest = data + 1;
    const size_t restSize = size - 1;
    switch (data[0] % 4) {
    case 0: {
        const QString text =
            utf8Text(reinterpret_cast<const char *>(rest), static_cast<qsizetype>(restSize));
        return text.toStdU16String();
    }
    case 1:
        return mappedText(rest, restSize);
    case 2: {
        std::u16string text;
        for (size_t i = 0; i + 1 < restSize; i += 2)
            text += static_cast<char16_t>(rest[i] | (rest[i + 1] << 8));
        return text;
    }
    default: {
        FuzzedDataProvider in(rest, restSize);
        return builtText(in);
    }
    }
}

std::string printable(const std::u16string &text)
{
    std::string out;
    char buffer[16];
    for (const char16_t c : text) {
        if (c >= 0x20 && c < 0x7F && c != u'\\' && c != u'"') {
            out += static_cast<char>(c);
        } else {
            std::snprintf(buffer, sizeof buffer, "\\u%04X", static_cast<unsigned>(c));
            out += buffer;
        }
    }
    return out;
}

[[noreturn]] void fail(const std::u16string &text, const std::optional<std::int32_t> &expected,
                       int def, int got)
{
    if (expected)
        std::fprintf(stderr, "StrToIntDef(\"%s\", %d) = %d, but the rule gives %d\n",
                     printable(text).c_str(), def, got, *expected);
    else
        std::fprintf(stderr,
                     "StrToIntDef(\"%s\", %d) = %d, but the rule finds no integer (default)\n",
                     printable(text).c_str(), def, got);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::u16string text = textFrom(data, size);
    const QString qtext = unitsText(text);
    const std::optional<std::int32_t> expected = modelValue(text);

    for (const int def : {DefaultA, DefaultB}) {
        const int got = StrToIntDef(qtext, def);
        if (got != (expected ? *expected : def))
            fail(text, expected, def, got);
    }
    return 0;
}
