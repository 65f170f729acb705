// Fuzzes the settings reader against invariants that hold whatever the file
// holds:
//   - no answer is longer than ProfileValueMaxLength;
//   - the default comes back exactly when the key is absent: asked twice with
//     two different defaults, an absent key gives each call its own default,
//     a present one gives both calls the same text;
//   - the same lines with LF, CRLF, CR or runs of them give the same answer;
//   - the file read from a path gives the answer its bytes give;
//   - nothing crashes or trips the sanitizers on any bytes (NULs, byte-order
//     marks, odd-length UTF-16, invalid UTF-8).
//
// Input: the first byte picks the mode (its value mod 3):
//   '0' raw:        the rest is the file.
//   '1' structured: the rest drives a generator of lines whose effect on the
//                   key is known by construction, so presence can be checked
//                   (and, for values of plain characters, the value itself).
//   '2' names:      section, key and default come from the input as well.
#include "profilereader.h"

#include "fuzztext.h"
#include <QByteArray>

#include <QString>

#include <fuzzer/FuzzedDataProvider.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{

// No trailing spaces, no NUL, short: each is its own effective default.
const QString DefaultA = QStringLiteral("default \u00E9 A");
const QString DefaultB = QStringLiteral("default B");

HARNESS_ONLY std::string escaped(const QByteArray &bytes, qsizetype limit = 400)
{
    std::string out;
    char buffer[8];
    for (qsizetype i = 0; i < bytes.size() && i < limit; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c >= 0x20 && c < 0x7F && c != '\\' && c != '"') {
            out += static_cast<char>(c);
        } else {
            std::snprintf(buffer, sizeof buffer, "\\x%02X", c);
            out += buffer;
        }
    }
    if (bytes.size() > limit)
        out += "...(" + std::to_string(bytes.size()) + " bytes)";
    return out;
}

HARNESS_ONLY std::string shown(const QString &text)
{
    std::string out;
    char buffer[16];
    for (qsizetype i = 0; i < text.size() && i < 200; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c >= 0x20 && c < 0x7F && c != u'\\' && c != u'"') {
            out += static_cast<char>(c);
        } else {
            std::snprintf(buffer, sizeof buffer, "\\u%04X", static_cast<unsigned>(c));
            out += buffer;
        }
    }
    if (text.size() > 200)
        out += "...(" + std::to_string(text.size()) + " code units)";
    return "\"" + out + "\"";
}

struct Query {
    QString section;
    QString key;
};

[[noreturn]] void fail(const char *what, const QByteArray &file, const Query &query,
                       const QString &got, const QString &wanted)
{
    std::fprintf(stderr,
                 "PROPERTY FAILED: %s\n  file    \"%s\"\n  section %s  key %s\n  got     %s "
                 "(%lld code units)\n  wanted  %s\n",
                 what, escaped(file).c_str(), shown(query.section).c_str(),
                 shown(query.key).c_str(), shown(got).c_str(), static_cast<long long>(got.size()),
                 shown(wanted).c_str());
    std::abort();
}

// Every file goes to the reader in a buffer of exactly its size: a copy in a
// QByteArray ends in a NUL past its size, which would hide a read one byte too
// far from the sanitizer.
QString ask(const QByteArray &file, const Query &query, const QString &def)
{
    const std::unique_ptr<char[]> exact(new char[static_cast<size_t>(file.size())]);
    std::copy(file.cbegin(), file.cend(), exact.get());
    const QString got = profileStringFromBytes(QByteArray::fromRawData(exact.get(), file.size()),
                                               query.section, query.key, def);
    if (got.size() > ProfileValueMaxLength)
        fail("answer longer than the value limit", file, query, got,
             QStringLiteral("(at most %1 code units)").arg(ProfileValueMaxLength));
    return got;
}

// A memory-backed file, so the path variant costs no disk and leaves nothing.
HARNESS_ONLY QString pathHolding(const QByteArray &bytes)
{
    static const int fd = memfd_create("kestrune-fuzz-settings", MFD_CLOEXEC);
    if (fd < 0) {
        std::perror("memfd_create");
        std::abort();
    }
    if (ftruncate(fd, 0) != 0 ||
        pwrite(fd, bytes.constData(), static_cast<size_t>(bytes.size()), 0) != bytes.size()) {
        std::perror("writing the memory file");
        std::abort();
    }
    return QStringLiteral("/proc/self/fd/") + QString::number(fd);
}

// The file read from a path must give what its bytes give, and its bytes must
// give expected. One read from a path checks both; only when it differs are
// the bytes asked, to tell which of the two went wrong.
void checkReadsAs(const QByteArray &file, const Query &query, const QString &def,
                  const QString &expected, const char *whenBytesDiffer)
{
    const QString fromPath = readProfileString(pathHolding(file), query.section, query.key, def);
    if (fromPath == expected)
        return;
    const QString fromBytes = ask(file, query, def);
    if (fromBytes != expected)
        fail(whenBytesDiffer, file, query, fromBytes, expected);
    fail("the file at a path reads differently from its bytes", file, query, fromPath, fromBytes);
}

// Absent: each call its own default; present: one answer whatever the default.
void checkDefaultOnlyWhenAbsent(const QByteArray &file, const Query &query, const QString &gotA,
                                const QString &gotB, const QString &defA, const QString &defB)
{
    const bool absent = gotA == defA && gotB == defB;
    if (!absent && gotA != gotB)
        fail("the answer depends on the default, yet is no default", file, query, gotA, gotB);
}

// The code units of a file after its byte-order mark, and how to write them back.
struct Units {
    QByteArray mark;
    int width = 1;
    bool bigEndian = false;
    std::vector<char16_t> units;
    QByteArray oddByte;

    HARNESS_ONLY explicit Units(const QByteArray &file)
    {
        if (file.startsWith("\xEF\xBB\xBF")) {
            mark = file.left(3);
        } else if (file.startsWith("\xFF\xFE") || file.startsWith("\xFE\xFF")) {
            mark = file.left(2);
            width = 2;
            bigEndian = file.startsWith("\xFE\xFF");
        }
        const qsizetype begin = mark.size();
        const qsizetype count = (file.size() - begin) / width;
        for (qsizetype i = 0; i < count; ++i) {
            const auto first = static_cast<unsigned char>(file[begin + i * width]);
            if (width == 1) {
                units.push_back(first);
                continue;
            }
            const auto second = static_cast<unsigned char>(file[begin + i * width + 1]);
            units.push_back(
                static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first));
        }
        oddByte = file.mid(begin + count * width);
    }

    HARNESS_ONLY QByteArray bytes(const std::vector<char16_t> &text) const
    {
        QByteArray out = mark;
        for (const char16_t u : text) {
            if (width == 1) {
                out += static_cast<char>(u);
            } else if (bigEndian) {
                out += static_cast<char>(u >> 8);
                out += static_cast<char>(u & 0xFF);
            } else {
                out += static_cast<char>(u & 0xFF);
                out += static_cast<char>(u >> 8);
            }
        }
        return out + oddByte;
    }
};

// The file with LF made CRLF when it has no CR at all, else CRLF made LF, in
// the code units of its encoding (a UTF-16 file's 0x0A bytes are no LFs).
HARNESS_ONLY QByteArray otherLineEnds(const QByteArray &file)
{
    const Units units(file);
    bool hasCr = false;
    for (const char16_t u : units.units)
        hasCr = hasCr || u == u'\r';
    std::vector<char16_t> out;
    for (size_t i = 0; i < units.units.size(); ++i) {
        const char16_t u = units.units[i];
        if (!hasCr && u == u'\n') {
            out.push_back(u'\r');
            out.push_back(u'\n');
        } else if (hasCr && u == u'\r' && i + 1 < units.units.size() &&
                   units.units[i + 1] == u'\n') {
            out.push_back(u'\n');
            ++i;
        } else {
            out.push_back(u);
        }
    }
    return units.bytes(out);
}

void rawMode(const QByteArray &file)
{
    const Query query{QStringLiteral("Browser"), QStringLiteral("DefaultURL")};
    const QString gotA = ask(file, query, DefaultA);
    const QString gotB = ask(file, query, DefaultB);
    checkDefaultOnlyWhenAbsent(file, query, gotA, gotB, DefaultA, DefaultB);

    checkReadsAs(otherLineEnds(file), query, DefaultA, gotA,
                 "other line ends change the answer (this is the changed file)");
}

// ---------------------------------------------------------------- structured

enum class Encoding { Utf8, Utf8WithMark, Utf16Le, Utf16Be };

// Pieces of plain values: none is a blank, a quote, a NUL or a line end, so
// the value comes back exactly as written (cut to the limit).
const char16_t *const PlainPieces[] = {u"a", u"Z", u"7",      u"/",      u":", u"?",
                                       u"&", u"=", u"[",      u"]",      u";", u"#",
                                       u"%", u"~", u"\u00E9", u"\u4E2D", u".", u"\U0001F600"};

class Generator
{
public:
    Generator(FuzzedDataProvider &in, Encoding encoding)
        : m_in(in), m_wide(encoding == Encoding::Utf16Le || encoding == Encoding::Utf16Be)
    {
    }

    using Line = std::vector<char16_t>;

    // Text of the encoding's units without line ends and without the units in
    // banned: whatever else it holds cannot change which lines are headers or
    // entries.
    HARNESS_ONLY void noise(Line &line, size_t maxLength, const char16_t *banned)
    {
        const size_t length = m_in.ConsumeIntegralInRange<size_t>(0, maxLength);
        for (size_t i = 0; i < length && m_in.remaining_bytes() > 0; ++i) {
            char16_t u =
                m_wide ? m_in.ConsumeIntegral<uint16_t>() : m_in.ConsumeIntegral<uint8_t>();
            if (u == u'\n' || u == u'\r' ||
                std::char_traits<char16_t>::find(banned, std::char_traits<char16_t>::length(banned),
                                                 u))
                u = u'.';
            line.push_back(u);
        }
    }

    void blanks(Line &line)
    {
        static const char16_t choices[] = {u' ', u'\t', u'\v', u'\f', 0x1A};
        const size_t count = m_in.ConsumeIntegralInRange<size_t>(0, 3);
        for (size_t i = 0; i < count; ++i)
            line.push_back(choices[m_in.ConsumeIntegralInRange<size_t>(0, 4)]);
    }

    HARNESS_ONLY void anyCase(Line &line, const QString &name)
    {
        for (const QChar c : name)
            line.push_back(m_in.ConsumeBool() ? c.toUpper().unicode() : c.toLower().unicode());
    }

    // A plain value: the text that goes in the line and the text expected back.
    HARNESS_ONLY QString plainValue(Line &line)
    {
        const size_t pieces = m_in.ConsumeIntegralInRange<size_t>(1, 6);
        QString pattern;
        for (size_t i = 0; i < pieces; ++i)
            pattern += unitsText(PlainPieces[m_in.ConsumeIntegralInRange<size_t>(
                0, sizeof(PlainPieces) / sizeof(PlainPieces[0]) - 1)]);
        // Long values are what the limit is about, but now and then is enough:
        // they make every run slower.
        const bool longOne = m_longBudget > 0 && m_in.ConsumeIntegralInRange<int>(0, 7) == 0;
        const qsizetype length = m_in.ConsumeIntegralInRange<qsizetype>(0, longOne ? 3100 : 24);
        m_longBudget -= length;
        QString value;
        while (value.size() < length)
            value += pattern;
        if (m_wide) {
            for (const QChar c : value)
                line.push_back(c.unicode());
        } else {
            for (const char c : value.toUtf8())
                line.push_back(static_cast<unsigned char>(c));
        }
        return value;
    }

    FuzzedDataProvider &m_in;
    const bool m_wide;
    qsizetype m_longBudget = 6000;
};

struct Built {
    Query query;
    std::vector<Generator::Line> lines;
    bool present = false;
    std::optional<QString> value; // when the first entry's value is known
};

Built generate(FuzzedDataProvider &in, Generator &gen)
{
    Built built;
    static const char16_t *const keys[] = {u"DefaultURL", u"EnableRightClick", u"k"};
    const QString section = QStringLiteral("Browser");
    const QString key = unitsText(keys[in.ConsumeIntegralInRange<size_t>(0, 2)]);

    // The names asked for, in any case and with blanks around them.
    auto asked = [&](const QString &name) {
        Generator::Line line;
        gen.blanks(line);
        gen.anyCase(line, name);
        gen.blanks(line);
        return unitsText(line.data(), static_cast<qsizetype>(line.size()));
    };
    built.query = {asked(section), asked(key)};

    enum class Where { NoSection, Other, Target, LaterTarget };
    Where where = Where::NoSection;
    bool targetSeen = false;

    while (in.remaining_bytes() > 0 && built.lines.size() < 300) {
        Generator::Line line;
        switch (in.ConsumeIntegralInRange<int>(0, 7)) {
        case 0: // no header (no "]"), no entry (no "=")
            gen.blanks(line);
            gen.noise(line, 24, u"]=");
            gen.blanks(line);
            break;
        case 1: // another section: its name starts with "~", never the target's
            gen.blanks(line);
            line.push_back(u'[');
            gen.blanks(line);
            line.push_back(u'~');
            gen.noise(line, 12, u"");
            line.push_back(u']');
            gen.noise(line, 8, u"");
            where = Where::Other;
            break;
        case 2: // an entry of another key: its name starts with "~"
            gen.blanks(line);
            line.push_back(u'~');
            gen.noise(line, 12, u"=");
            gen.blanks(line);
            line.push_back(u'=');
            gen.noise(line, 24, u"");
            break;
        case 3: { // the target section's header
            gen.blanks(line);
            line.push_back(u'[');
            gen.blanks(line);
            gen.anyCase(line, section);
            // The reader's rule: a NUL ends the name, what follows is not read.
            if (in.ConsumeIntegralInRange<int>(0, 7) == 0) {
                line.push_back(0);
                gen.noise(line, 6, u"");
            }
            gen.blanks(line);
            line.push_back(u']');
            // Trailing text is ignored, unless a "]" in it moved the name's end.
            gen.noise(line, 8, u"]");
            // The reader's rule: only the first section of a name is searched.
            where = targetSeen ? Where::LaterTarget : Where::Target;
            targetSeen = true;
            break;
        }
        case 4:
        case 5: { // the key, which counts only in the first target section
            gen.blanks(line);
            gen.anyCase(line, key);
            if (in.ConsumeIntegralInRange<int>(0, 7) == 0) {
                line.push_back(0);
                gen.noise(line, 6, u"=");
            }
            gen.blanks(line);
            line.push_back(u'=');
            gen.blanks(line);
            std::optional<QString> value;
            switch (in.ConsumeIntegralInRange<int>(0, 3)) {
            case 0: // present and empty: the empty text, not the default
                value = QString();
                break;
            case 1: {
                const int quote = in.ConsumeIntegralInRange<int>(0, 2);
                const char16_t quoteChar = quote == 1 ? u'"' : u'\'';
                if (quote != 0)
                    line.push_back(quoteChar);
                value = gen.plainValue(line).left(ProfileValueMaxLength);
                if (quote != 0)
                    line.push_back(quoteChar);
                break;
            }
            default:
                gen.noise(line, 40, u"");
                break;
            }
            gen.blanks(line);
            if (where == Where::Target && !built.present) {
                built.present = true;
                built.value = value;
            }
            break;
        }
        case 6: // anything at all, once nothing can change the answer
            if (built.present) {
                gen.noise(line, 40, u"");
            } else {
                gen.blanks(line);
            }
            break;
        default: // a blank line
            gen.blanks(line);
            break;
        }
        built.lines.push_back(line);
    }
    return built;
}

HARNESS_ONLY QByteArray serialize(const Built &built, Encoding encoding,
                                  const std::vector<QString> &breaks, bool leadingBreak,
                                  bool trailingBreak, const QByteArray &oddByte)
{
    std::vector<char16_t> units;
    auto addBreak = [&](size_t i) {
        for (const QChar c : breaks[i % breaks.size()])
            units.push_back(c.unicode());
    };
    if (leadingBreak)
        addBreak(0);
    for (size_t i = 0; i < built.lines.size(); ++i) {
        if (i > 0)
            addBreak(i);
        units.insert(units.end(), built.lines[i].begin(), built.lines[i].end());
    }
    if (trailingBreak)
        addBreak(built.lines.size());

    QByteArray out;
    switch (encoding) {
    case Encoding::Utf8:
        break;
    case Encoding::Utf8WithMark:
        out = "\xEF\xBB\xBF";
        break;
    case Encoding::Utf16Le:
        out = "\xFF\xFE";
        break;
    case Encoding::Utf16Be:
        out = "\xFE\xFF";
        break;
    }
    const bool wide = encoding == Encoding::Utf16Le || encoding == Encoding::Utf16Be;
    for (const char16_t u : units) {
        if (!wide) {
            out += static_cast<char>(u);
        } else if (encoding == Encoding::Utf16Be) {
            out += static_cast<char>(u >> 8);
            out += static_cast<char>(u & 0xFF);
        } else {
            out += static_cast<char>(u & 0xFF);
            out += static_cast<char>(u >> 8);
        }
    }
    // A file without a mark whose first line happens to begin with one would
    // be read in another encoding; an empty first line keeps it 8-bit.
    if (encoding == Encoding::Utf8 && (out.startsWith("\xEF\xBB\xBF") ||
                                       out.startsWith("\xFF\xFE") || out.startsWith("\xFE\xFF")))
        out.prepend('\n');
    return wide ? out + oddByte : out;
}

void structuredMode(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const auto encoding = static_cast<Encoding>(in.ConsumeIntegralInRange<int>(0, 3));
    const bool leadingBreak = in.ConsumeBool();
    const bool trailingBreak = in.ConsumeBool();
    const QByteArray oddByte = in.ConsumeBool()
                                   ? QByteArray(1, static_cast<char>(in.ConsumeIntegral<uint8_t>()))
                                   : QByteArray();
    static const char16_t *const breakChoices[] = {
        u"\n", u"\r\n", u"\r", u"\n\n", u"\r\r", u"\r\r\n", u"\n\r", u"\r\n\r\n", u"\n \n"};
    std::vector<QString> mixedBreaks;
    const size_t breakCount = in.ConsumeIntegralInRange<size_t>(1, 4);
    for (size_t i = 0; i < breakCount; ++i)
        mixedBreaks.push_back(unitsText(breakChoices[in.ConsumeIntegralInRange<size_t>(
            0, sizeof(breakChoices) / sizeof(breakChoices[0]) - 1)]));

    Generator gen(in, encoding);
    const Built built = generate(in, gen);
    const Query &query = built.query;

    const QByteArray lf =
        serialize(built, encoding, {QStringLiteral("\n")}, leadingBreak, trailingBreak, oddByte);
    const QByteArray crlf =
        serialize(built, encoding, {QStringLiteral("\r\n")}, leadingBreak, trailingBreak, oddByte);
    const QByteArray mixed =
        serialize(built, encoding, mixedBreaks, leadingBreak, trailingBreak, oddByte);

    const QString gotA = ask(lf, query, DefaultA);
    const QString gotB = ask(lf, query, DefaultB);
    if (built.present) {
        if (gotA != gotB)
            fail("the key is present, yet the answer depends on the default", lf, query, gotA,
                 gotB);
        if (built.value && gotA != *built.value)
            fail("the key's plain value does not come back as written", lf, query, gotA,
                 *built.value);
    } else {
        if (gotA != DefaultA)
            fail("the key is absent, yet the default does not come back", lf, query, gotA,
                 DefaultA);
        if (gotB != DefaultB)
            fail("the key is absent, yet the default does not come back", lf, query, gotB,
                 DefaultB);
    }

    const QString crlfA = ask(crlf, query, DefaultA);
    if (crlfA != gotA)
        fail("CRLF line ends give another answer than LF (this is the CRLF file)", crlf, query,
             crlfA, gotA);
    checkReadsAs(mixed, query, DefaultB, gotB,
                 "mixed line ends give another answer than LF (this is the mixed file)");
}

// -------------------------------------------------------------------- names

// The default as the reader hands it back: up to its first NUL, without its
// trailing spaces, then cut to the limit.
HARNESS_ONLY QString effectiveDefault(const QString &def)
{
    std::u16string text = def.toStdU16String();
    text = text.substr(0, text.find(u'\0'));
    while (!text.empty() && text.back() == u' ')
        text.pop_back();
    if (text.size() > static_cast<size_t>(ProfileValueMaxLength))
        text.resize(ProfileValueMaxLength);
    return unitsText(text);
}

QString namePart(FuzzedDataProvider &in, const QString &usual)
{
    if (in.ConsumeBool())
        return usual;
    const std::string bytes = in.ConsumeRandomLengthString(40);
    return utf8Text(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

void namesMode(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const Query query{namePart(in, QStringLiteral("Browser")),
                      namePart(in, QStringLiteral("DefaultURL"))};
    const std::string piece = in.ConsumeRandomLengthString(12);
    const size_t repeats = in.ConsumeIntegralInRange<size_t>(1, 400);
    QString def;
    def.reserve(static_cast<qsizetype>(piece.size() * repeats));
    for (size_t i = 0; i < repeats; ++i)
        def += utf8Text(piece.data(), static_cast<qsizetype>(piece.size()));
    const std::vector<uint8_t> rest = in.ConsumeRemainingBytes<uint8_t>();
    const QByteArray file(reinterpret_cast<const char *>(rest.data()),
                          static_cast<qsizetype>(rest.size()));

    // Without a file every key is absent.
    const QString wanted = effectiveDefault(def);
    const QString fromNothing = ask(QByteArray(), query, def);
    if (fromNothing != wanted)
        fail("an empty file does not give the default", QByteArray(), query, fromNothing, wanted);
    const QString fromNoFile = readProfileString(
        QStringLiteral("/nonexistent-kestrune-fuzz/settings.ini"), query.section, query.key, def);
    if (fromNoFile != wanted)
        fail("a missing file does not give the default", QByteArray(), query, fromNoFile, wanted);

    const QString otherDef = QStringLiteral("~") + def;
    const QString gotA = ask(file, query, def);
    const QString gotB = ask(file, query, otherDef);
    if (effectiveDefault(otherDef) != wanted)
        checkDefaultOnlyWhenAbsent(file, query, gotA, gotB, wanted, effectiveDefault(otherDef));

    checkReadsAs(file, query, def, gotA, "the same bytes give two answers");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    switch (data[0] % 3) {
    case 0:
        rawMode(QByteArray::fromRawData(reinterpret_cast<const char *>(data) + 1,
                                        static_cast<qsizetype>(size - 1)));
        break;
    case 1:
        structuredMode(data + 1, size - 1);
        break;
    default:
        namesMode(data + 1, size - 1);
        break;
    }
    return 0;
}
