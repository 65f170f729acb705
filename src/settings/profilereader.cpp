#include "profilereader.h"

#include "regularfile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>

/*
 * Rules, as GetPrivateProfileStringW applies them with a 2048-character buffer
 * (where Microsoft's documentation is silent, as Windows is observed to behave
 * in Wine's profile tests, and otherwise as Wine's reader does):
 *
 * - Encoding: EF BB BF starts UTF-8; FF FE and FE FF start UTF-16 LE and BE,
 *   whose odd last byte is dropped. Windows reads any other file in the ANSI
 *   code page; here it is read as UTF-8, each invalid byte giving U+FFFD.
 * - Lines end at CR, at LF, or at any run of them; a lone CR ends a line.
 * - Blanks are U+0009 to U+000D, U+001A (DOS end of file) and U+0020. They are
 *   dropped at both ends of a line and around the first "=".
 * - A line that starts with "[" and holds a "]" opens a section, named by the
 *   text up to its last "]" with the blanks trimmed; the rest is ignored. "["
 *   without "]" is an ordinary line. Entries above the first header are in no
 *   section; "[]" opens the section named "".
 * - An entry is a line with "="; its key is the text before the first "=",
 *   its value the text after it ("k=a=b" has the value "a=b"). A line without
 *   "=" is no entry. Nothing is a comment as such: ";k=v" is the key ";k", and
 *   "k=v ;x" has the value "v ;x".
 * - Names in the file and the asked-for names, blank-trimmed as well, match
 *   without regard to case. Only the first section of a name is searched, and
 *   in it the first entry of the key wins.
 * - A NUL ends a name or value, as it ends the C strings of the Windows API.
 * - A value that begins and ends with the same quote (" or ') and is at least
 *   two characters long loses that one pair; others are kept as written. The
 *   result is at most 2047 UTF-16 code units of what remains.
 * - The default loses its trailing spaces and is cut to 2047 code units too.
 *
 * The scan works on the undecoded file, decoding only names it compares and
 * the part of the value it returns, so memory stays at the file's size and
 * the time linear in it.
 */

namespace
{

bool isBlank(char16_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x1A || c == 0x20;
}

bool isLineBreak(char16_t c)
{
    return c == u'\n' || c == u'\r';
}

// UTF-8 seen byte by byte. Every character the syntax looks at is ASCII, and
// an ASCII byte is never part of a multi-byte sequence (an invalid byte
// decodes to a U+FFFD of its own, without swallowing the next one), so
// decoding a slice cut at ASCII bytes gives what decoding the whole file and
// then cutting would.
class Utf8Text
{
public:
    Utf8Text(const char *data, qsizetype size) : m_data(data), m_size(size) {}

    qsizetype size() const { return m_size; }
    char16_t at(qsizetype i) const { return static_cast<unsigned char>(m_data[i]); }

    // A U+FEFF inside the file is text, not a byte-order mark.
    QString decode(qsizetype begin, qsizetype end) const
    {
        QStringDecoder decoder(QStringConverter::Utf8,
                               QStringConverter::Flag::Stateless |
                                   QStringConverter::Flag::ConvertInitialBom);
        return decoder.decode(QByteArrayView(m_data + begin, end - begin));
    }

    // One UTF-16 code unit comes from at most three bytes.
    static constexpr qsizetype MaxUnitsPerCodeUnit = 3;

private:
    const char *m_data;
    qsizetype m_size;
};

class Utf16Text
{
public:
    Utf16Text(const char *data, qsizetype size, bool bigEndian)
        : m_data(data), m_size(size), m_bigEndian(bigEndian)
    {
    }

    qsizetype size() const { return m_size; }
    char16_t at(qsizetype i) const
    {
        const auto first = static_cast<unsigned char>(m_data[2 * i]);
        const auto second = static_cast<unsigned char>(m_data[2 * i + 1]);
        return static_cast<char16_t>(m_bigEndian ? (first << 8) | second : (second << 8) | first);
    }

    QString decode(qsizetype begin, qsizetype end) const
    {
        QString text(end - begin, Qt::Uninitialized);
        for (qsizetype i = begin; i < end; ++i)
            text[i - begin] = QChar(at(i));
        return text;
    }

    static constexpr qsizetype MaxUnitsPerCodeUnit = 1;

private:
    const char *m_data;
    qsizetype m_size;
    bool m_bigEndian;
};

template <typename Text> void trim(const Text &text, qsizetype &begin, qsizetype &end)
{
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
}

template <typename Text> qsizetype endAtNul(const Text &text, qsizetype begin, qsizetype end)
{
    for (qsizetype i = begin; i < end; ++i) {
        if (text.at(i) == 0)
            return i;
    }
    return end;
}

// At most the first maxCodeUnits code units of the slice, decoding no more of
// it than can contribute to them: a 100 MB value costs no 200 MB string.
template <typename Text>
QString decodePrefix(const Text &text, qsizetype begin, qsizetype end, qsizetype maxCodeUnits)
{
    const qsizetype enough = (maxCodeUnits + 1) * Text::MaxUnitsPerCodeUnit;
    return text.decode(begin, end - begin > enough ? begin + enough : end).left(maxCodeUnits);
}

template <typename Text>
bool nameMatches(const Text &text, qsizetype begin, qsizetype end, const QString &wanted)
{
    end = endAtNul(text, begin, end);
    // One code unit more than wanted is enough to tell a longer name apart.
    return decodePrefix(text, begin, end, wanted.size() + 1).compare(wanted, Qt::CaseInsensitive) ==
           0;
}

template <typename Text> QString valueOf(const Text &text, qsizetype begin, qsizetype end)
{
    end = endAtNul(text, begin, end);
    if (end - begin >= 2) {
        const char16_t first = text.at(begin);
        if ((first == u'"' || first == u'\'') && text.at(end - 1) == first) {
            ++begin;
            --end;
        }
    }
    return decodePrefix(text, begin, end, ProfileValueMaxLength);
}

template <typename Text>
QString lookUp(const Text &text, const QString &section, const QString &key, const QString &def)
{
    const qsizetype size = text.size();
    bool inSection = false;
    qsizetype next = 0;
    while (next < size) {
        qsizetype begin = next;
        while (next < size && !isLineBreak(text.at(next)))
            ++next;
        qsizetype end = next;
        while (next < size && isLineBreak(text.at(next)))
            ++next;

        trim(text, begin, end);
        if (begin == end)
            continue;

        if (text.at(begin) == u'[') {
            qsizetype close = end - 1;
            while (close > begin && text.at(close) != u']')
                --close;
            if (close > begin) {
                // Any later section of the same name is never looked at.
                if (inSection)
                    return def;
                qsizetype nameBegin = begin + 1;
                qsizetype nameEnd = close;
                trim(text, nameBegin, nameEnd);
                inSection = nameMatches(text, nameBegin, nameEnd, section);
                continue;
            }
        }
        if (!inSection)
            continue;

        qsizetype equals = begin;
        while (equals < end && text.at(equals) != u'=')
            ++equals;
        if (equals == end)
            continue;
        qsizetype nameBegin = begin;
        qsizetype nameEnd = equals;
        trim(text, nameBegin, nameEnd);
        if (!nameMatches(text, nameBegin, nameEnd, key))
            continue;
        qsizetype valueBegin = equals + 1;
        qsizetype valueEnd = end;
        trim(text, valueBegin, valueEnd);
        return valueOf(text, valueBegin, valueEnd);
    }
    return def;
}

// The API takes C strings, so an asked-for name ends at its first NUL.
QString cString(const QString &text)
{
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

QString wantedName(const QString &name)
{
    const QString text = cString(name);
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin).unicode()))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1).unicode()))
        --end;
    return text.mid(begin, end - begin);
}

QString effectiveDefault(const QString &def)
{
    QString text = cString(def);
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == u' ')
        --end;
    return text.left(std::min<qsizetype>(end, ProfileValueMaxLength));
}

bool startsWith(const QByteArray &bytes, const char *mark, qsizetype length)
{
    return bytes.size() >= length && std::equal(mark, mark + length, bytes.constData());
}

} // namespace

QString profileStringFromBytes(const QByteArray &bytes, const QString &section, const QString &key,
                               const QString &def)
{
    const QString wantedSection = wantedName(section);
    const QString wantedKey = wantedName(key);
    const QString fallback = effectiveDefault(def);
    const char *data = bytes.constData();
    const qsizetype size = bytes.size();

    if (startsWith(bytes, "\xEF\xBB\xBF", 3))
        return lookUp(Utf8Text(data + 3, size - 3), wantedSection, wantedKey, fallback);
    if (startsWith(bytes, "\xFF\xFE", 2))
        return lookUp(Utf16Text(data + 2, (size - 2) / 2, false), wantedSection, wantedKey,
                      fallback);
    if (startsWith(bytes, "\xFE\xFF", 2))
        return lookUp(Utf16Text(data + 2, (size - 2) / 2, true), wantedSection, wantedKey,
                      fallback);
    return lookUp(Utf8Text(data, size), wantedSection, wantedKey, fallback);
}

ProfileFile::ProfileFile(const QString &path)
{
    try {
        m_readable = readRegularFile(path, m_bytes);
    } catch (...) {
        // Reading the settings reports nothing; what could not be read is absent.
        m_readable = false;
        m_bytes.clear();
    }
}

QString ProfileFile::readString(const QString &section, const QString &key,
                                const QString &def) const
{
    // Sharing def's data costs no allocation, so it is there to return even
    // when memory runs out below.
    QString result = def;
    try {
        result =
            m_readable ? profileStringFromBytes(m_bytes, section, key, def) : effectiveDefault(def);
    } catch (...) {
    }
    return result;
}

QString readProfileString(const QString &path, const QString &section, const QString &key,
                          const QString &def)
{
    return ProfileFile(path).readString(section, key, def);
}
