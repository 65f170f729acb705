#include "caretblink.h"

#include <QtEndian>

#include <climits>
#include <optional>

namespace
{
// Reads the property front to back; every read past the end fails.
class Reader
{
public:
    Reader(const QByteArray &data, bool bigEndian) : m_data(data), m_bigEndian(bigEndian) {}

    std::optional<quint32> card32() { return number<quint32>(); }
    std::optional<quint16> card16() { return number<quint16>(); }
    bool skip(qsizetype n)
    {
        if (n < 0 || n > m_data.size() - m_at)
            return false;
        m_at += n;
        return true;
    }
    std::optional<QByteArray> bytes(qsizetype n)
    {
        const qsizetype from = m_at;
        if (!skip(n))
            return std::nullopt;
        return m_data.mid(from, n);
    }
    // Strings are padded to a multiple of four bytes.
    bool skipPadding(qsizetype n) { return skip((4 - n % 4) % 4); }

private:
    template <typename T> std::optional<T> number()
    {
        if (m_data.size() - m_at < qsizetype(sizeof(T)))
            return std::nullopt;
        const uchar *p = reinterpret_cast<const uchar *>(m_data.constData()) + m_at;
        m_at += sizeof(T);
        return m_bigEndian ? qFromBigEndian<T>(p) : qFromLittleEndian<T>(p);
    }

    const QByteArray &m_data;
    const bool m_bigEndian;
    qsizetype m_at = 0;
};

enum SettingType : quint8 { Integer = 0, String = 1, Colour = 2 };
} // namespace

QHash<QByteArray, int> xsettingsIntegers(const QByteArray &property)
{
    QHash<QByteArray, int> integers;
    if (property.isEmpty())
        return integers;
    // The first byte names the byte order: 0 LSBFirst, 1 MSBFirst.
    Reader in(property, property.at(0) == 1);
    // Byte order and padding, then the serial.
    if (!in.skip(4) || !in.card32())
        return integers;
    const std::optional<quint32> count = in.card32();
    if (!count)
        return integers;
    for (quint32 i = 0; i < *count; ++i) {
        const std::optional<QByteArray> head = in.bytes(2);
        const std::optional<quint16> nameLength = in.card16();
        if (!head || !nameLength)
            break;
        const std::optional<QByteArray> name = in.bytes(*nameLength);
        if (!name || !in.skipPadding(*nameLength) || !in.skip(4)) // last-change serial
            break;
        switch (quint8(head->at(0))) {
        case Integer: {
            const std::optional<quint32> value = in.card32();
            if (!value)
                return integers;
            integers.insert(*name, int(qint32(*value)));
            break;
        }
        case String: {
            const std::optional<quint32> length = in.card32();
            if (!length || *length > quint32(INT_MAX) || !in.skip(qsizetype(*length)) ||
                !in.skipPadding(qsizetype(*length)))
                return integers;
            break;
        }
        case Colour:
            if (!in.skip(8))
                return integers;
            break;
        default: // an unknown type has no known length: nothing after it can be read
            return integers;
        }
    }
    return integers;
}

CaretBlink caretBlinkFrom(const QHash<QByteArray, int> &xsettings)
{
    CaretBlink blink;
    const auto blinks = xsettings.constFind(QByteArrayLiteral("Net/CursorBlink"));
    const auto time = xsettings.constFind(QByteArrayLiteral("Net/CursorBlinkTime"));
    const auto timeout = xsettings.constFind(QByteArrayLiteral("Gtk/CursorBlinkTimeout"));
    if (blinks != xsettings.constEnd() && *blinks == 0)
        blink.flashTime = 0;
    else if (time != xsettings.constEnd() && *time > 0)
        blink.flashTime = *time;
    if (timeout != xsettings.constEnd() && *timeout > 0)
        blink.restAfter = *timeout > INT_MAX / 1000 ? INT_MAX : *timeout * 1000;
    return blink;
}
