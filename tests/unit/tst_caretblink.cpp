// The desktop's caret blink, as its XSETTINGS manager publishes it: the
// property read in either byte order, strings and colours stepped over, a cut
// or garbled property never read past, and the settings taken as GTK does.
#include "app/caretblink.h"

#include <QtEndian>
#include <QTest>

namespace
{
// An XSETTINGS property as a manager writes it.
class Property
{
public:
    explicit Property(bool bigEndian) : m_bigEndian(bigEndian)
    {
        m_bytes.append(char(bigEndian ? 1 : 0)).append(3, '\0');
        card32(7); // serial
        card32(0); // count, set as settings are added
    }
    Property &integer(const QByteArray &name, qint32 value)
    {
        head(0, name);
        card32(quint32(value));
        return counted();
    }
    Property &string(const QByteArray &name, const QByteArray &value)
    {
        head(1, name);
        card32(quint32(value.size()));
        padded(value);
        return counted();
    }
    Property &colour(const QByteArray &name)
    {
        head(2, name);
        m_bytes.append(8, '\x7f');
        return counted();
    }
    QByteArray bytes() const { return m_bytes; }

private:
    void head(char type, const QByteArray &name)
    {
        m_bytes.append(type).append('\0');
        uchar length[2];
        if (m_bigEndian)
            qToBigEndian(quint16(name.size()), length);
        else
            qToLittleEndian(quint16(name.size()), length);
        m_bytes.append(reinterpret_cast<const char *>(length), 2);
        padded(name);
        card32(1); // last change
    }
    void padded(const QByteArray &b) { m_bytes.append(b).append((4 - b.size() % 4) % 4, '\0'); }
    void card32(quint32 v)
    {
        uchar b[4];
        if (m_bigEndian)
            qToBigEndian(v, b);
        else
            qToLittleEndian(v, b);
        m_bytes.append(reinterpret_cast<const char *>(b), 4);
    }
    Property &counted()
    {
        ++m_count;
        uchar b[4];
        if (m_bigEndian)
            qToBigEndian(m_count, b);
        else
            qToLittleEndian(m_count, b);
        m_bytes.replace(8, 4, reinterpret_cast<const char *>(b), 4);
        return *this;
    }

    bool m_bigEndian;
    quint32 m_count = 0;
    QByteArray m_bytes;
};

QByteArray gnomeLike(bool bigEndian)
{
    return Property(bigEndian)
        .string("Net/ThemeName", "Adwaita")
        .integer("Net/CursorBlink", 1)
        .colour("Gtk/Color")
        .integer("Net/CursorBlinkTime", 1200)
        .string("Gtk/FontName", "Cantarell 11")
        .integer("Gtk/CursorBlinkTimeout", 7)
        .bytes();
}

using Integers = QHash<QByteArray, int>;
} // namespace

class TestCaretBlink : public QObject
{
    Q_OBJECT
private slots:
    void integers_data();
    void integers();
    void cutProperty();
    void blink_data();
    void blink();
};

void TestCaretBlink::integers_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<Integers>("expected");
    const Integers gnome{
        {"Net/CursorBlink", 1}, {"Net/CursorBlinkTime", 1200}, {"Gtk/CursorBlinkTimeout", 7}};
    QTest::newRow("least significant byte first") << gnomeLike(false) << gnome;
    QTest::newRow("most significant byte first") << gnomeLike(true) << gnome;
    QTest::newRow("a negative integer")
        << Property(false).integer("Gtk/X", -2).bytes() << Integers{{"Gtk/X", -2}};
    QTest::newRow("empty") << QByteArray() << Integers();
    QTest::newRow("header only") << Property(false).bytes() << Integers();
    QByteArray unknownType = Property(false).integer("A", 1).bytes();
    unknownType += Property(false).integer("B", 2).bytes().mid(12);
    unknownType[12 + 16] = '\x09'; // the second setting's type
    unknownType[8] = 2;            // two settings
    QTest::newRow("an unknown type ends the reading") << unknownType << Integers{{"A", 1}};
    QByteArray hugeString = Property(false).string("S", "x").bytes();
    hugeString.replace(12 + 12, 4, "\xff\xff\xff\x7f", 4);
    QTest::newRow("a string longer than the property") << hugeString << Integers();
    QByteArray tooMany = Property(false).integer("A", 1).bytes();
    tooMany[8] = '\x7f';
    QTest::newRow("a count beyond the settings given") << tooMany << Integers{{"A", 1}};
}

void TestCaretBlink::integers()
{
    QFETCH(QByteArray, property);
    QFETCH(Integers, expected);
    QCOMPARE(xsettingsIntegers(property), expected);
}

void TestCaretBlink::cutProperty()
{
    // Cut anywhere, a property yields the settings that lie wholly before the cut.
    const QByteArray whole = gnomeLike(false);
    const Integers all = xsettingsIntegers(whole);
    for (qsizetype length = 0; length < whole.size(); ++length) {
        const Integers read = xsettingsIntegers(whole.left(length));
        for (auto it = read.constBegin(); it != read.constEnd(); ++it)
            QCOMPARE(all.value(it.key()), it.value());
        QVERIFY(read.size() < all.size());
    }
}

void TestCaretBlink::blink_data()
{
    QTest::addColumn<Integers>("xsettings");
    QTest::addColumn<int>("flashTime");
    QTest::addColumn<int>("restAfter");
    QTest::newRow("no manager: Qt's blink, GTK's 10 s") << Integers() << -1 << 10000;
    QTest::newRow("GNOME's") << Integers{{"Net/CursorBlink", 1},
                                         {"Net/CursorBlinkTime", 1200},
                                         {"Gtk/CursorBlinkTimeout", 10}}
                             << 1200 << 10000;
    QTest::newRow("blinking off wins over a time")
        << Integers{{"Net/CursorBlink", 0}, {"Net/CursorBlinkTime", 1200}} << 0 << 10000;
    QTest::newRow("a short timeout") << Integers{{"Gtk/CursorBlinkTimeout", 3}} << -1 << 3000;
    QTest::newRow("zero and negative values are ignored")
        << Integers{{"Net/CursorBlinkTime", 0}, {"Gtk/CursorBlinkTimeout", -5}} << -1 << 10000;
    QTest::newRow("GTK's largest timeout does not overflow")
        << Integers{{"Gtk/CursorBlinkTimeout", 2147483647}} << -1 << 2147483647;
}

void TestCaretBlink::blink()
{
    QFETCH(Integers, xsettings);
    QFETCH(int, flashTime);
    QFETCH(int, restAfter);
    const CaretBlink b = caretBlinkFrom(xsettings);
    QCOMPARE(b.flashTime, flashTime);
    QCOMPARE(b.restAfter, restAfter);
}

QTEST_APPLESS_MAIN(TestCaretBlink)
#include "tst_caretblink.moc"
