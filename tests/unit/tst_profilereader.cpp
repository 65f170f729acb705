#include "settings/profilereader.h"

#include <QtTest>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <sys/types.h>
#endif

namespace
{

const QString Browser = QStringLiteral("Browser");
const QString Url = QStringLiteral("DefaultURL");
const QString Fallback = QStringLiteral("fallback value");

// A byte array from a literal, embedded NULs included.
template <qsizetype N> QByteArray bytes(const char (&text)[N])
{
    return QByteArray(text, N - 1);
}

QString utf16(const char16_t *text, qsizetype size)
{
    return QString::fromUtf16(text, size);
}

QByteArray utf16Le(const QString &text)
{
    QByteArray out("\xFF\xFE");
    for (const QChar c : text) {
        out.append(static_cast<char>(c.unicode() & 0xFF));
        out.append(static_cast<char>(c.unicode() >> 8));
    }
    return out;
}

QByteArray utf16Be(const QString &text)
{
    QByteArray out("\xFE\xFF");
    for (const QChar c : text) {
        out.append(static_cast<char>(c.unicode() >> 8));
        out.append(static_cast<char>(c.unicode() & 0xFF));
    }
    return out;
}

// "0123456789" repeated: any shift or cut in the wrong place shows.
QString counting(qsizetype length)
{
    QString text;
    text.reserve(length);
    for (qsizetype i = 0; i < length; ++i)
        text.append(QChar(static_cast<char16_t>(u'0' + i % 10)));
    return text;
}

// Lets the table below write plain literals for its text columns.
struct Text {
    Text(const char *text) : value(QString::fromUtf8(text)) {}
    Text(const QString &text) : value(text) {}
    QString value;
};

struct Case {
    const char *name;
    QByteArray content;
    Text section;
    Text key;
    Text def;
    Text expected;
};

// Profiles written as 8-bit text with LF line ends. Each rule is checked as
// written here and again with other line ends and encodings.
QList<Case> textCases()
{
    const QString a3000 = counting(3000);
    const QByteArray a3000Bytes = a3000.toLatin1();
    const QString e3000(3000, QChar(0x00E9));
    const QString smiley = QStringLiteral("\U0001F600");
    const QString smileys3000 = smiley.repeated(1500);
    const QString longName(5000, QChar(u'n'));
    const QByteArray longNameBytes = longName.toLatin1();

    return {
        // Reading a value.
        {"value under its header", "[Browser]\nDefaultURL=https://example.test/start\n", Browser,
         Url, Fallback, "https://example.test/start"},
        {"no final line break", "[Browser]\nDefaultURL=v", Browser, Url, Fallback, "v"},
        {"among other keys", "[Browser]\nEnableRightClick=1\nDefaultURL=v\nOther=x\n", Browser, Url,
         Fallback, "v"},
        {"neighbour key", "[Browser]\nEnableRightClick=1\nDefaultURL=v\n", Browser,
         "EnableRightClick", Fallback, "1"},
        {"value taken unchanged", "[Browser]\nDefaultURL=not a url at all%20/..\\x\n", Browser, Url,
         Fallback, "not a url at all%20/..\\x"},

        // Letter case.
        {"section and key in other case", "[bRoWsEr]\ndefaultURL=v\n", Browser, Url, Fallback, "v"},
        {"asked in other case", "[Browser]\nDefaultURL=v\n", "BROWSER", "defaulturl", Fallback,
         "v"},
        {"non-ASCII names in other case", "[\xC3\x84rger]\n\xC3\x96l=v\n",
         QStringLiteral("\u00E4RGER"), QStringLiteral("\u00F6L"), Fallback, "v"},
        {"value keeps its case", "[Browser]\nDefaultURL=HTTPS://Example.TEST/\n", Browser, Url,
         Fallback, "HTTPS://Example.TEST/"},

        // Blanks.
        {"blanks around key, = and value", "[Browser]\n \t DefaultURL \t = \t v \t \n", Browser,
         Url, Fallback, "v"},
        {"inner blanks kept", "[Browser]\nDefaultURL = a  b\tc \n", Browser, Url, Fallback,
         "a  b\tc"},
        {"vertical tab, form feed and ^Z are blanks", "[Browser]\nDefaultURL=\x0Bv\x0C\x1A\n",
         Browser, Url, Fallback, "v"},
        {"no-break space is no blank", "[Browser]\nDefaultURL=\xC2\xA0v\xC2\xA0\n", Browser, Url,
         Fallback, QStringLiteral("\u00A0v\u00A0")},
        {"blank in the key", "[Browser]\nDefault URL=v\n", Browser, Url, Fallback, Fallback},
        {"asked for a key with a blank", "[Browser]\nDefault URL=v\n", Browser, "Default URL",
         Fallback, "v"},
        {"asked-for names trimmed", "[Browser]\nDefaultURL=v\n", " Browser\t", " DefaultURL  ",
         Fallback, "v"},

        // Present but empty.
        {"present and empty", "[Browser]\nDefaultURL=\n", Browser, Url, Fallback, ""},
        {"present and blank", "[Browser]\nDefaultURL= \t \n", Browser, Url, Fallback, ""},
        {"present and empty, last line", "[Browser]\nDefaultURL=", Browser, Url, Fallback, ""},

        // Absent.
        {"key missing", "[Browser]\nOther=v\n", Browser, Url, Fallback, Fallback},
        {"section missing", "[Other]\nDefaultURL=v\n", Browser, Url, Fallback, Fallback},
        {"key in the next section", "[Browser]\nOther=1\n[Next]\nDefaultURL=v\n", Browser, Url,
         Fallback, Fallback},
        {"key above every header", "DefaultURL=v\n[Browser]\n", Browser, Url, Fallback, Fallback},
        {"empty file", "", Browser, Url, Fallback, Fallback},
        {"blank lines only", "\n\n \t \n", Browser, Url, Fallback, Fallback},
        {"line without =", "[Browser]\nDefaultURL\n", Browser, Url, Fallback, Fallback},
        {"line without = is no entry", "[Browser]\nDefaultURL\nDefaultURL=v\n", Browser, Url,
         Fallback, "v"},
        {"key as a prefix", "[Browser]\nDefaultURLs=v\nDefault=w\n", Browser, Url, Fallback,
         Fallback},

        // Section headers.
        {"indented header", "  \t[Browser] \nDefaultURL=v\n", Browser, Url, Fallback, "v"},
        {"blanks inside the brackets", "[  Browser\t]\nDefaultURL=v\n", Browser, Url, Fallback,
         "v"},
        {"text after the header", "[Browser] trailing text\nDefaultURL=v\n", Browser, Url, Fallback,
         "v"},
        {"name runs to the last ]", "[Brow]ser]\nDefaultURL=v\n", "Brow]ser", Url, Fallback, "v"},
        {"not cut at the first ]", "[Browser]x]\nDefaultURL=v\n", Browser, Url, Fallback, Fallback},
        {"[ without ] opens nothing", "[Other]\nDefaultURL=1\n[Browser\nDefaultURL=2\n", Browser,
         Url, Fallback, Fallback},
        {"[ without ] leaves the section open", "[Other]\nDefaultURL=1\n[Browser\nx=2\n", "Other",
         "x", Fallback, "2"},
        {"[ not first on the line", "x[Browser]\nDefaultURL=v\n", Browser, Url, Fallback, Fallback},
        {"= inside the header", "[a=b]\nk=v\n", "a=b", "k", Fallback, "v"},
        {"empty section", "[]\nDefaultURL=v\n", "", Url, Fallback, "v"},
        {"blank section", "[ ]\nDefaultURL=v\n", "", Url, Fallback, "v"},
        {"no header is no empty section", "DefaultURL=v\n", "", Url, Fallback, Fallback},

        // Entries.
        {"= in the value", "[Browser]\nDefaultURL=https://h/?a=b&c=d\n", Browser, Url, Fallback,
         "https://h/?a=b&c=d"},
        {"value starting with =", "[Browser]\nDefaultURL==v\n", Browser, Url, Fallback, "=v"},
        {"blank then =", "[Browser]\nDefaultURL = = v\n", Browser, Url, Fallback, "= v"},
        {"empty key", "[Browser]\n=v\nDefaultURL=x\n", Browser, "", Fallback, "v"},
        {"empty key absent", "[Browser]\nDefaultURL=x\n", Browser, "", Fallback, Fallback},
        {"long key name", "[Browser]\n" + longNameBytes + "=v\n", Browser, longName, Fallback, "v"},
        {"long key name one longer", "[Browser]\n" + longNameBytes + "n=v\n", Browser, longName,
         Fallback, Fallback},
        {"long key name one shorter", "[Browser]\n" + longNameBytes.chopped(1) + "=v\n", Browser,
         longName, Fallback, Fallback},

        // Comments are no special lines.
        {"; line is no entry of the key", "[Browser]\n;DefaultURL=x\n", Browser, Url, Fallback,
         Fallback},
        {"; line then entry", "[Browser]\n; comment\n;DefaultURL=x\nDefaultURL=v\n", Browser, Url,
         Fallback, "v"},
        {"# line is an entry of its own", "[Browser]\n#DefaultURL=x\n", Browser, "#DefaultURL",
         Fallback, "x"},
        {"no comment after the value", "[Browser]\nDefaultURL=v ; note # more\n", Browser, Url,
         Fallback, "v ; note # more"},

        // Repetitions.
        {"repeated key: first wins", "[Browser]\nDefaultURL=1\nDefaultURL=2\n", Browser, Url,
         Fallback, "1"},
        {"repeated key in other case", "[Browser]\ndefaulturl=1\nDEFAULTURL=2\n", Browser, Url,
         Fallback, "1"},
        {"repeated section: first wins", "[Browser]\nDefaultURL=1\n[Browser]\nDefaultURL=2\n",
         Browser, Url, Fallback, "1"},
        {"repeated section: later one unread",
         "[Browser]\nOther=1\n[Other]\nx=y\n[browser]\nDefaultURL=2\n", Browser, Url, Fallback,
         Fallback},

        // Quotes.
        {"double quotes", "[Browser]\nDefaultURL=\"v\"\n", Browser, Url, Fallback, "v"},
        {"single quotes", "[Browser]\nDefaultURL='v'\n", Browser, Url, Fallback, "v"},
        {"quotes keep inner blanks", "[Browser]\nDefaultURL=\"  v w  \"\n", Browser, Url, Fallback,
         "  v w  "},
        {"blanks outside the quotes", "[Browser]\nDefaultURL =  \"v\"  \n", Browser, Url, Fallback,
         "v"},
        {"one pair only", "[Browser]\nDefaultURL=\"\"v\"\"\n", Browser, Url, Fallback, "\"v\""},
        {"empty double quotes", "[Browser]\nDefaultURL=\"\"\n", Browser, Url, Fallback, ""},
        {"empty single quotes", "[Browser]\nDefaultURL=''\n", Browser, Url, Fallback, ""},
        {"mismatched quotes", "[Browser]\nDefaultURL=\"v'\n", Browser, Url, Fallback, "\"v'"},
        {"mismatched quotes, other way", "[Browser]\nDefaultURL='v\"\n", Browser, Url, Fallback,
         "'v\""},
        {"opening quote only", "[Browser]\nDefaultURL=\"v\n", Browser, Url, Fallback, "\"v"},
        {"closing quote only", "[Browser]\nDefaultURL=v\"\n", Browser, Url, Fallback, "v\""},
        {"lone quote", "[Browser]\nDefaultURL=\"\n", Browser, Url, Fallback, "\""},
        {"quote inside", "[Browser]\nDefaultURL=\"a\"b\"\n", Browser, Url, Fallback, "a\"b"},
        {"quoted words inside", "[Browser]\nDefaultURL=a \"b\" c\n", Browser, Url, Fallback,
         "a \"b\" c"},
        {"quoted key is another key", "[Browser]\n\"DefaultURL\"=v\n", Browser, Url, Fallback,
         Fallback},

        // Line ends.
        {"lone CR ends lines", "[Browser]\rDefaultURL=v\r", Browser, Url, Fallback, "v"},
        {"CR inside a value ends it", "[Browser]\nDefaultURL=a\rb\n", Browser, Url, Fallback, "a"},
        {"after the CR a new line", "[Browser]\nDefaultURL=a\rOther=c\n", Browser, "Other",
         Fallback, "c"},
        {"runs of mixed line ends", "[Browser]\r\n\n\r\rDefaultURL=v\n\r", Browser, Url, Fallback,
         "v"},

        // NUL characters end names and values.
        {"NUL ends the value", bytes("[Browser]\nDefaultURL=ab\0cd\n"), Browser, Url, Fallback,
         "ab"},
        {"NUL first in the value", bytes("[Browser]\nDefaultURL=\0v\n"), Browser, Url, Fallback,
         ""},
        {"NUL before a closing quote", bytes("[Browser]\nDefaultURL=\"ab\0\"\n"), Browser, Url,
         Fallback, "\"ab"},
        {"NUL ends the key", bytes("[Browser]\nDefaultURL\0junk=v\n"), Browser, Url, Fallback, "v"},
        {"NUL ends the section name", bytes("[Browser\0junk]\nDefaultURL=v\n"), Browser, Url,
         Fallback, "v"},
        {"NUL does not end the line", bytes("[Browser]\nx=\0\nDefaultURL=v\n"), Browser, Url,
         Fallback, "v"},

        // Text encoding of files without a byte-order mark.
        {"UTF-8 value",
         "[Browser]\nDefaultURL=https://b\xC3\xBC"
         "cher.example/stra\xC3\x9F"
         "e\n",
         Browser, Url, Fallback, QStringLiteral("https://b\u00FCcher.example/stra\u00DFe")},
        {"four-byte UTF-8", "[Browser]\nDefaultURL=a\xF0\x9F\x98\x80z\n", Browser, Url, Fallback,
         QStringLiteral("a\U0001F600z")},
        {"invalid UTF-8 bytes", "[Browser]\nDefaultURL=a\xFF\xC3z\n", Browser, Url, Fallback,
         QStringLiteral("a\uFFFD\uFFFDz")},
        {"truncated sequence before the line end", "[Browser]\nOther=\xE2\x82\nDefaultURL=v\n",
         Browser, Url, Fallback, "v"},
        {"truncated sequence as a value", "[Browser]\nOther=\xE2\x82\nDefaultURL=v\n", Browser,
         "Other", Fallback, QStringLiteral("\uFFFD\uFFFD")},
        {"invalid byte before =", "[Browser]\nDefaultURL\xC3=v\n", Browser,
         QStringLiteral("DefaultURL\uFFFD"), Fallback, "v"},
        {"mark inside the file is text", "[Browser]\nDefaultURL=\xEF\xBB\xBFv\n", Browser, Url,
         Fallback, QStringLiteral("\uFEFFv")},
        {"mark inside the file before the header", "\n\xEF\xBB\xBF[Browser]\nDefaultURL=v\n",
         Browser, Url, Fallback, Fallback},

        // At most 2047 code units.
        {"3000 characters cut to 2047", "[Browser]\nDefaultURL=" + a3000Bytes + "\n", Browser, Url,
         Fallback, a3000.left(2047)},
        {"2047 characters whole", "[Browser]\nDefaultURL=" + a3000Bytes.left(2047) + "\n", Browser,
         Url, Fallback, a3000.left(2047)},
        {"2048 characters cut", "[Browser]\nDefaultURL=" + a3000Bytes.left(2048) + "\n", Browser,
         Url, Fallback, a3000.left(2047)},
        {"quoted 3000 characters", "[Browser]\nDefaultURL=\"" + a3000Bytes + "\"\n", Browser, Url,
         Fallback, a3000.left(2047)},
        {"quoted 2047 characters", "[Browser]\nDefaultURL=\"" + a3000Bytes.left(2047) + "\"\n",
         Browser, Url, Fallback, a3000.left(2047)},
        {"quoted 2046 characters", "[Browser]\nDefaultURL=\"" + a3000Bytes.left(2046) + "\"\n",
         Browser, Url, Fallback, a3000.left(2046)},
        {"3000 two-byte characters", "[Browser]\nDefaultURL=" + e3000.toUtf8() + "\n", Browser, Url,
         Fallback, e3000.left(2047)},
        {"surrogate pairs cut by code unit", "[Browser]\nDefaultURL=" + smileys3000.toUtf8() + "\n",
         Browser, Url, Fallback, smileys3000.left(2047)},
        {"long value in another section",
         "[Other]\nDefaultURL=" + a3000Bytes + "\n[Browser]\nDefaultURL=v\n", Browser, Url,
         Fallback, "v"},

        // The default.
        {"long default cut to 2047", "", Browser, Url, a3000, a3000.left(2047)},
        {"default loses trailing spaces", "[Browser]\n", Browser, Url, "abc  ", "abc"},
        {"default keeps leading spaces", "[Browser]\n", Browser, Url, "  abc", "  abc"},
        {"default keeps a trailing tab", "[Browser]\n", Browser, Url, "abc \t", "abc \t"},
        {"default of spaces only", "[Browser]\n", Browser, Url, "   ", ""},
        {"default keeps its quotes", "[Browser]\n", Browser, Url, "\"abc\"", "\"abc\""},
        {"default ends at NUL", "", Browser, Url, utf16(u"ab\0cd", 5), "ab"},
        {"default's spaces before a NUL", "", Browser, Url, utf16(u"ab \0cd", 6), "ab"},
    };
}

// Whether the case's content says the same as UTF-16 text.
bool isPlainUtf8(const QByteArray &content)
{
    return QString::fromUtf8(content).toUtf8() == content && !content.startsWith("\xEF\xBB\xBF");
}

void addColumns()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("def");
    QTest::addColumn<QString>("expected");
}

QByteArray withLineEnds(const QByteArray &content, const char *lineEnd)
{
    QByteArray out = content;
    return out.replace('\n', lineEnd);
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
    QCOMPARE(file.write(content), content.size());
}

} // namespace

class TestProfileReader : public QObject
{
    Q_OBJECT

private slots:
    void lookUp_data();
    void lookUp();
    void sameInEveryForm_data();
    void sameInEveryForm();
    void largeInput();
    void readsFile();
    void absentOrUnusableFile();
    void unreadableFile();
    void specialFiles();
};

void TestProfileReader::lookUp_data()
{
    addColumns();
    for (const Case &c : textCases())
        QTest::newRow(c.name) << c.content << c.section.value << c.key.value << c.def.value
                              << c.expected.value;

    // Byte-order marks.
    const QString url = QStringLiteral("https://\u00FC.example/\u4E2D");
    const QString profile =
        QStringLiteral("[Browser]\r\nDefaultURL=") + url + QStringLiteral("\r\n");
    QTest::newRow("UTF-16 LE") << utf16Le(profile) << Browser << Url << Fallback << url;
    QTest::newRow("UTF-16 BE") << utf16Be(profile) << Browser << Url << Fallback << url;
    QTest::newRow("UTF-8 with mark")
        << "\xEF\xBB\xBF" + profile.toUtf8() << Browser << Url << Fallback << url;
    QTest::newRow("UTF-16 LE, mark only")
        << QByteArray("\xFF\xFE") << Browser << Url << Fallback << Fallback;
    QTest::newRow("UTF-16 BE, mark only")
        << QByteArray("\xFE\xFF") << Browser << Url << Fallback << Fallback;
    QTest::newRow("UTF-8, mark only")
        << QByteArray("\xEF\xBB\xBF") << Browser << Url << Fallback << Fallback;

    // The odd last byte of a UTF-16 file is no character.
    QTest::newRow("UTF-16 LE, odd length")
        << utf16Le(QStringLiteral("[Browser]\nDefaultURL=v")) + 'w' << Browser << Url << Fallback
        << "v";
    QTest::newRow("UTF-16 BE, odd length")
        << utf16Be(QStringLiteral("[Browser]\nDefaultURL=v")) + 'w' << Browser << Url << Fallback
        << "v";
    QTest::newRow("UTF-16 LE, one byte after the mark")
        << QByteArray("\xFF\xFE[") << Browser << Url << Fallback << Fallback;

    // UTF-16 code units whose bytes look like line ends, "=", "[" and "]".
    const QString lookalikes = QStringLiteral("\u0D0A\u0A0D\u3D0A\u5B0A\u5D0A\u0A3D");
    const QString tricky =
        QStringLiteral("[Browser]\nDefaultURL=") + lookalikes + QStringLiteral("\n");
    QTest::newRow("UTF-16 LE, look-alike bytes")
        << utf16Le(tricky) << Browser << Url << Fallback << lookalikes;
    QTest::newRow("UTF-16 BE, look-alike bytes")
        << utf16Be(tricky) << Browser << Url << Fallback << lookalikes;

    // A UTF-16 file is not read as bytes: its high bytes are no NULs.
    QTest::newRow("UTF-16 LE, ASCII text") << utf16Le(QStringLiteral("[Browser]\nDefaultURL=abc\n"))
                                           << Browser << Url << Fallback << "abc";

    // Without the mark UTF-16 is no profile at all.
    QTest::newRow("UTF-16 LE without mark")
        << utf16Le(QStringLiteral("[Browser]\nDefaultURL=v\n")).mid(2) << Browser << Url << Fallback
        << Fallback;
}

void TestProfileReader::lookUp()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, def);
    QFETCH(QString, expected);

    QCOMPARE(profileStringFromBytes(content, section, key, def), expected);
}

void TestProfileReader::sameInEveryForm_data()
{
    addColumns();
    const struct {
        const char *name;
        const char *text;
    } lineEnds[] = {{"LF", "\n"}, {"CRLF", "\r\n"}, {"CR", "\r"}};

    for (const Case &c : textCases()) {
        const bool hasCr = c.content.contains('\r');
        for (const auto &lineEnd : lineEnds) {
            if (hasCr && qstrcmp(lineEnd.name, "LF") != 0)
                continue;
            const QByteArray content = withLineEnds(c.content, lineEnd.text);
            if (qstrcmp(lineEnd.name, "LF") != 0)
                QTest::addRow("%s, %s", c.name, lineEnd.name)
                    << content << c.section.value << c.key.value << c.def.value << c.expected.value;
            if (!isPlainUtf8(content))
                continue;
            const QString text = QString::fromUtf8(content);
            QTest::addRow("%s, %s, UTF-8 with mark", c.name, lineEnd.name)
                << "\xEF\xBB\xBF" + content << c.section.value << c.key.value << c.def.value
                << c.expected.value;
            QTest::addRow("%s, %s, UTF-16 LE", c.name, lineEnd.name)
                << utf16Le(text) << c.section.value << c.key.value << c.def.value
                << c.expected.value;
            QTest::addRow("%s, %s, UTF-16 BE", c.name, lineEnd.name)
                << utf16Be(text) << c.section.value << c.key.value << c.def.value
                << c.expected.value;
        }
    }
}

void TestProfileReader::sameInEveryForm()
{
    lookUp();
}

void TestProfileReader::largeInput()
{
    constexpr qsizetype HundredMegabytes = 100 * 1024 * 1024;
    QElapsedTimer timer;
    timer.start();

    {
        // The section sought comes after 100 MB of others.
        const QByteArray filler = "key0123=an ordinary value that only takes up room\n";
        QByteArray content = "[Filler]\n";
        content.reserve(HundredMegabytes + 100);
        while (content.size() < HundredMegabytes)
            content += filler;
        content += "[Browser]\nDefaultURL=found\n";
        QCOMPARE(profileStringFromBytes(content, Browser, Url, Fallback), QStringLiteral("found"));
        QCOMPARE(profileStringFromBytes(content, Browser, QStringLiteral("Other"), Fallback),
                 Fallback);
        QCOMPARE(profileStringFromBytes(content, QStringLiteral("Filler"),
                                        QStringLiteral("key0123"), Fallback),
                 QStringLiteral("an ordinary value that only takes up room"));
    }
    {
        // One value line of 100 MB.
        QByteArray content = "[Browser]\nDefaultURL=\"";
        content += QByteArray(HundredMegabytes, 'a');
        content += "\"\n";
        QCOMPARE(profileStringFromBytes(content, Browser, Url, Fallback),
                 QString(ProfileValueMaxLength, QChar(u'a')));
    }
    {
        // A key name of 100 MB, and a header that never closes.
        QByteArray content = "[Browser]\n";
        content += QByteArray(HundredMegabytes / 2, 'k');
        content += "=x\n[";
        content += QByteArray(HundredMegabytes / 2, '[');
        content += "\nDefaultURL=v\n";
        QCOMPARE(profileStringFromBytes(content, Browser, Url, Fallback), QStringLiteral("v"));
    }
    {
        // 100 MB of one-character lines in UTF-16.
        QByteArray content("\xFF\xFE");
        content += QByteArray("\n\0", 2).repeated(HundredMegabytes / 2);
        content += utf16Le(QStringLiteral("[Browser]\nDefaultURL=v\n")).mid(2);
        QCOMPARE(profileStringFromBytes(content, Browser, Url, Fallback), QStringLiteral("v"));
    }

    // A reader that is worse than linear takes hours here, not seconds.
    QVERIFY2(timer.elapsed() < 60000, qPrintable(QString::number(timer.elapsed())));
}

void TestProfileReader::readsFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("settings.ini"));

    writeFile(path, "; Kestrune\r\n[Browser]\r\nDefaultURL = \"https://example.test/\"\r\n"
                    "EnableRightClick=1\r\n");
    QCOMPARE(readProfileString(path, Browser, Url, Fallback),
             QStringLiteral("https://example.test/"));
    QCOMPARE(readProfileString(path, Browser, QStringLiteral("EnableRightClick"), QString()),
             QStringLiteral("1"));
    QCOMPARE(readProfileString(path, Browser, QStringLiteral("Missing"), Fallback), Fallback);
    QCOMPARE(readProfileString(path, QStringLiteral("Other"), Url, Fallback), Fallback);

    writeFile(path, utf16Be(QStringLiteral("[Browser]\nDefaultURL=\u00FC\n")));
    QCOMPARE(readProfileString(path, Browser, Url, Fallback), QStringLiteral("\u00FC"));

    writeFile(path, "[Browser]\nDefaultURL=" + QByteArray(3000, 'z') + "\n");
    QCOMPARE(readProfileString(path, Browser, Url, Fallback),
             QString(ProfileValueMaxLength, QChar(u'z')));

    writeFile(path, "[Browser]\nDefaultURL=\n");
    QCOMPARE(readProfileString(path, Browser, Url, Fallback), QStringLiteral(""));

    writeFile(path, QByteArray());
    QCOMPARE(readProfileString(path, Browser, Url, Fallback), Fallback);
}

void TestProfileReader::absentOrUnusableFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());

    QCOMPARE(
        readProfileString(dir.filePath(QStringLiteral("settings.ini")), Browser, Url, Fallback),
        Fallback);
    QCOMPARE(readProfileString(dir.filePath(QStringLiteral("nowhere/settings.ini")), Browser, Url,
                               Fallback),
             Fallback);
    QCOMPARE(readProfileString(QString(), Browser, Url, Fallback), Fallback);

    // A folder named like the file.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("settings.ini")));
    QCOMPARE(
        readProfileString(dir.filePath(QStringLiteral("settings.ini")), Browser, Url, Fallback),
        Fallback);

    // The default follows the same rules as when the file is there.
    QCOMPARE(readProfileString(dir.filePath(QStringLiteral("absent.ini")), Browser, Url,
                               QStringLiteral("abc  ")),
             QStringLiteral("abc"));
    QCOMPARE(readProfileString(dir.filePath(QStringLiteral("absent.ini")), Browser, Url,
                               QString(3000, QChar(u'd'))),
             QString(ProfileValueMaxLength, QChar(u'd')));
}

void TestProfileReader::unreadableFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    writeFile(path, "[Browser]\nDefaultURL=v\n");
    QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));

    QFile probe(path);
    if (probe.open(QIODevice::ReadOnly))
        QSKIP("this user reads files whatever their permissions say");
    QCOMPARE(readProfileString(path, Browser, Url, Fallback), Fallback);
}

void TestProfileReader::specialFiles()
{
#ifdef Q_OS_UNIX
    QTemporaryDir dir;
    QVERIFY(dir.isValid());

    // A FIFO nobody writes to: opening or reading it would wait for ever.
    const QString fifo = dir.filePath(QStringLiteral("fifo.ini"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QCOMPARE(readProfileString(fifo, Browser, Url, Fallback), Fallback);

    // A device that never ends.
    if (QFile::exists(QStringLiteral("/dev/zero")))
        QCOMPARE(readProfileString(QStringLiteral("/dev/zero"), Browser, Url, Fallback), Fallback);

    // Links are followed to what they name.
    const QString target = dir.filePath(QStringLiteral("real.ini"));
    writeFile(target, "[Browser]\nDefaultURL=linked\n");
    const QString link = dir.filePath(QStringLiteral("settings.ini"));
    QVERIFY(QFile::link(target, link));
    QCOMPARE(readProfileString(link, Browser, Url, Fallback), QStringLiteral("linked"));
    const QString dangling = dir.filePath(QStringLiteral("dangling.ini"));
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone.ini")), dangling));
    QCOMPARE(readProfileString(dangling, Browser, Url, Fallback), Fallback);
#else
    QSKIP("FIFOs, devices and symbolic links are Unix matters");
#endif
}

QTEST_APPLESS_MAIN(TestProfileReader)
#include "tst_profilereader.moc"
