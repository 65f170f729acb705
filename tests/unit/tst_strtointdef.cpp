#include "settings/strtointdef.h"

#include <QtTest>

#include <limits>

namespace
{
// Defaults that no row converts to, so a returned default cannot pass for a
// converted value, and two of them, so a fixed fallback cannot pass for def.
constexpr int SomeDefault = 424242;
constexpr int OtherDefault = -97531;
} // namespace

class TestStrToIntDef : public QObject
{
    Q_OBJECT

private slots:
    void converts_data();
    void converts();
    void invalidGivesDefault_data();
    void invalidGivesDefault();
    void switchReading_data();
    void switchReading();
    void roundTrips();
};

void TestStrToIntDef::converts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");

    // Values that switch the right-click commands on.
    QTest::newRow("1") << "1" << 1;
    QTest::newRow("-1") << "-1" << -1;
    QTest::newRow("2") << "2" << 2;
    QTest::newRow("$1F") << "$1F" << 31;
    QTest::newRow("0x1f") << "0x1f" << 31;
    QTest::newRow("x1") << "x1" << 1;
    QTest::newRow("2147483647") << "2147483647" << 2147483647;
    QTest::newRow("-2147483648") << "-2147483648" << std::numeric_limits<int>::min();
    QTest::newRow("$FFFFFFFF") << "$FFFFFFFF" << -1;

    // Values that switch them off.
    QTest::newRow("0") << "0" << 0;
    QTest::newRow("00") << "00" << 0;
    QTest::newRow("-0") << "-0" << 0;
    QTest::newRow("$0") << "$0" << 0;
    QTest::newRow("0x0") << "0x0" << 0;

    // Signs.
    QTest::newRow("+1") << "+1" << 1;
    QTest::newRow("+0") << "+0" << 0;
    QTest::newRow("+2147483647") << "+2147483647" << 2147483647;
    QTest::newRow("-2147483647") << "-2147483647" << -2147483647;

    // Decimal: leading zeros are no octal.
    QTest::newRow("010") << "010" << 10;
    QTest::newRow("0008") << "0008" << 8;
    QTest::newRow("long zeros then max") << "0000000000002147483647" << 2147483647;
    QTest::newRow("-00000000002147483648")
        << "-00000000002147483648" << std::numeric_limits<int>::min();
    QTest::newRow("1234567890") << "1234567890" << 1234567890;

    // Every hexadecimal prefix, both letter cases of the digits.
    QTest::newRow("$abcdef") << "$abcdef" << 0xABCDEF;
    QTest::newRow("$ABCDEF") << "$ABCDEF" << 0xABCDEF;
    QTest::newRow("X1f") << "X1f" << 31;
    QTest::newRow("0X1F") << "0X1F" << 31;
    QTest::newRow("x10") << "x10" << 16;
    QTest::newRow("+x10") << "+x10" << 16;
    QTest::newRow("-x10") << "-x10" << -16;
    QTest::newRow("-$1") << "-$1" << -1;
    QTest::newRow("-0x1F") << "-0x1F" << -31;
    QTest::newRow("$7FFFFFFF") << "$7FFFFFFF" << 2147483647;

    // The 32 bits are two's complement; "-" negates them modulo 2^32.
    QTest::newRow("$80000000") << "$80000000" << std::numeric_limits<int>::min();
    QTest::newRow("-$80000000") << "-$80000000" << std::numeric_limits<int>::min();
    QTest::newRow("-$7FFFFFFF") << "-$7FFFFFFF" << -2147483647;
    QTest::newRow("-$FFFFFFFF") << "-$FFFFFFFF" << 1;
    QTest::newRow("0xFFFFFFFE") << "0xFFFFFFFE" << -2;

    // Leading zeros do not count as significant digits: the value fits.
    QTest::newRow("$000000001") << "$000000001" << 1;
    QTest::newRow("0x00000000FFFFFFFF") << "0x00000000FFFFFFFF" << -1;
    QTest::newRow("$0000000000000000000000000000000A") << "$0000000000000000000000000000000A" << 10;

    // Leading spaces are skipped, before the sign and before the prefix.
    QTest::newRow("space 1") << " 1" << 1;
    QTest::newRow("spaces -5") << "   -5" << -5;
    QTest::newRow("spaces $10") << "  $10" << 16;
    QTest::newRow("spaces +0x10") << "  +0x10" << 16;
}

void TestStrToIntDef::converts()
{
    QFETCH(QString, text);
    QFETCH(int, expected);

    QCOMPARE(StrToIntDef(text, SomeDefault), expected);
    QCOMPARE(StrToIntDef(text, OtherDefault), expected);
}

void TestStrToIntDef::invalidGivesDefault_data()
{
    QTest::addColumn<QString>("text");

    // Values that leave the right-click commands at their default.
    QTest::newRow("true") << "true";
    QTest::newRow("yes") << "yes";
    QTest::newRow("empty") << "";
    QTest::newRow("1.0") << "1.0";
    QTest::newRow("bare 0x") << "0x";
    QTest::newRow("bare $") << "$";
    QTest::newRow("two numbers") << "1 2";
    QTest::newRow("2147483648") << "2147483648";
    QTest::newRow("nine significant hex digits") << "$100000000";

    // Other words.
    QTest::newRow("false") << "false";
    QTest::newRow("on") << "on";
    QTest::newRow("off") << "off";

    // Decimal range.
    QTest::newRow("-2147483649") << "-2147483649";
    QTest::newRow("+2147483648") << "+2147483648";
    QTest::newRow("4294967296") << "4294967296";
    QTest::newRow("4294967297") << "4294967297";
    QTest::newRow("huge decimal") << "99999999999999999999999999999999";
    QTest::newRow("huge negative decimal") << "-99999999999999999999999999999999";

    // Hexadecimal range: the value decides, not the digit count.
    QTest::newRow("0x1FFFFFFFF") << "0x1FFFFFFFF";
    QTest::newRow("-$100000000") << "-$100000000";
    QTest::newRow("$FFFFFFFFFFFFFFFF") << "$FFFFFFFFFFFFFFFF";
    QTest::newRow("2^64 + 1 in hex") << "$10000000000000001";
    QTest::newRow("zeros then nine digits") << "$000100000000";

    // Prefixes and signs without digits.
    QTest::newRow("-0x") << "-0x";
    QTest::newRow("+$") << "+$";
    QTest::newRow("x") << "x";
    QTest::newRow("X") << "X";
    QTest::newRow("0X") << "0X";
    QTest::newRow("-") << "-";
    QTest::newRow("+") << "+";
    QTest::newRow("spaces only") << "   ";
    QTest::newRow("spaces then sign") << "  -";

    // Characters that are not allowed where they stand.
    QTest::newRow("trailing space") << "1 ";
    QTest::newRow("leading tab") << "\t1";
    QTest::newRow("trailing tab") << "1\t";
    QTest::newRow("leading no-break space") << QStringLiteral("\u00A01");
    QTest::newRow("space after sign") << "- 1";
    QTest::newRow("space after prefix") << "$ 1";
    QTest::newRow("second sign") << "--1";
    QTest::newRow("plus minus") << "+-1";
    QTest::newRow("sign after prefix") << "$-1";
    QTest::newRow("sign after 0x") << "0x-1";
    QTest::newRow("two prefixes") << "$0x1";
    QTest::newRow("0x then $") << "0x$1";
    QTest::newRow("00x1") << "00x1";
    QTest::newRow("0$1") << "0$1";
    QTest::newRow("hex digit in decimal") << "1F";
    QTest::newRow("g in hex") << "$1G";
    QTest::newRow("trailing letter") << "12a";
    QTest::newRow("trailing newline") << "1\n";
    QTest::newRow("embedded NUL") << QString::fromUtf16(u"1\u00002", 3);
    QTest::newRow("exponent") << "1e3";
    QTest::newRow("comma") << "1,000";
    QTest::newRow("octal-looking hex") << "0o17";
    QTest::newRow("h suffix") << "1Fh";

    // Only ASCII digits are digits.
    QTest::newRow("Arabic-Indic 1") << QStringLiteral("\u0661");
    QTest::newRow("Arabic-Indic 12") << QStringLiteral("\u0661\u0662");
    QTest::newRow("fullwidth 1") << QStringLiteral("\uFF11");
    QTest::newRow("fullwidth in hex") << QStringLiteral("$\uFF11");
    QTest::newRow("Devanagari 7") << QStringLiteral("\u096D");
    QTest::newRow("fullwidth A in hex") << QStringLiteral("$\uFF21");
    QTest::newRow("superscript 2") << QStringLiteral("\u00B2");
    QTest::newRow("mathematical bold 1") << QStringLiteral("\U0001D7CF");
}

void TestStrToIntDef::invalidGivesDefault()
{
    QFETCH(QString, text);

    QCOMPARE(StrToIntDef(text, SomeDefault), SomeDefault);
    QCOMPARE(StrToIntDef(text, OtherDefault), OtherDefault);
    QCOMPARE(StrToIntDef(text, 0), 0);
}

// The right-click switch reads its text with the default 0 and is on for any
// non-zero result.
void TestStrToIntDef::switchReading_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("on");

    const char *const onTexts[] = {"1",  "-1",         "2",           "$1F",      "0x1f",
                                   "x1", "2147483647", "-2147483648", "$FFFFFFFF"};
    for (const char *text : onTexts)
        QTest::addRow("on: %s", text) << QString::fromLatin1(text) << true;
    const char *const offTexts[] = {"0",          "00",         "-0",  "$0",        "0x0", "true",
                                    "yes",        "",           "1.0", "0x",        "$",   "1 2",
                                    "2147483648", "$100000000", "on",  "$FFFFFFFFF"};
    for (const char *text : offTexts)
        QTest::addRow("off: \"%s\"", text) << QString::fromLatin1(text) << false;
}

void TestStrToIntDef::switchReading()
{
    QFETCH(QString, text);
    QFETCH(bool, on);

    QCOMPARE(StrToIntDef(text, 0) != 0, on);
}

void TestStrToIntDef::roundTrips()
{
    // Decimal and hexadecimal spellings of many values, from Qt's own
    // formatting, all come back as the value.
    QList<qint64> values = {0,
                            1,
                            -1,
                            9,
                            10,
                            15,
                            16,
                            255,
                            256,
                            65535,
                            65536,
                            99999,
                            -100000,
                            std::numeric_limits<int>::max(),
                            std::numeric_limits<int>::min(),
                            std::numeric_limits<int>::max() - 1,
                            std::numeric_limits<int>::min() + 1};
    quint32 state = 12345;
    for (int i = 0; i < 2000; ++i) {
        state = state * 1664525u + 1013904223u;
        values.append(static_cast<qint64>(state) - 0x80000000ll);
    }

    for (const qint64 value : values) {
        const int expected = static_cast<int>(value);
        const auto bits = static_cast<quint32>(static_cast<quint64>(value) & 0xFFFFFFFFu);
        const QString hex = QString::number(bits, 16);
        const QString texts[] = {QString::number(value), QStringLiteral("$") + hex,
                                 QStringLiteral("0x") + hex.toUpper(), QStringLiteral("X") + hex,
                                 QStringLiteral("  ") + QString::number(value)};
        for (const QString &text : texts) {
            if (StrToIntDef(text, SomeDefault) != expected)
                QFAIL(qPrintable(QStringLiteral("\"%1\" gave %2, not %3")
                                     .arg(text)
                                     .arg(StrToIntDef(text, SomeDefault))
                                     .arg(expected)));
        }
        // The same value moved by 2^32 is out of range and refused, not wrapped.
        const QString beyond =
            QString::number(value < 0 ? value - 0x100000000ll : value + 0x100000000ll);
        QCOMPARE(StrToIntDef(beyond, SomeDefault), SomeDefault);
    }
}

QTEST_APPLESS_MAIN(TestStrToIntDef)
#include "tst_strtointdef.moc"
