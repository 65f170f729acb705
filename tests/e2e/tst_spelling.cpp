// Spelling in text fields, typed with xdotool: a word misspelt in the desk's
// language is underlined in red and a correct one is not; the context menu
// offers the correction, which replaces the word where the right-click
// switch is on and changes nothing where it is off. Nothing of it is written
// to disk.
#include "clientrun.h"
#include "pages.h"
#include "privaterun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrlQuery>

namespace
{
// A text field and a button: each key is reported (/key), each change of the
// field with its text (/typed?TEXT), and the button reports the text once
// more (/value?TEXT). Once laid out, the page tells the width of one character
// of the field's font (/charwidth?PIXELS), so that the test knows where each
// word lies.
const QRect Field(20, 20, 600, 60);
const int FieldPadding = 4;
const QPoint ReportButton(120, 450);

QByteArray spellingPage()
{
    const QByteArray font = "font:28px monospace;";
    return colouredPage(
        "white",
        "<textarea id=field spellcheck=true style='position:fixed;box-sizing:border-box;margin:0;"
        "border:0;outline:none;resize:none;background:white;color:black;" +
            font + "padding:" + QByteArray::number(FieldPadding) +
            "px;left:" + QByteArray::number(Field.x()) + "px;top:" + QByteArray::number(Field.y()) +
            "px;width:" + QByteArray::number(Field.width()) +
            "px;height:" + QByteArray::number(Field.height()) +
            "px'></textarea>"
            "<span id=ruler "
            "style='position:fixed;left:0;top:300px;visibility:hidden;white-space:pre;" +
            font +
            "'>0123456789</span>"
            "<button id=report style='position:fixed;left:20px;top:420px;width:200px;height:60px'>"
            "report</button><script>"
            "const text = () => encodeURIComponent(field.value);"
            "addEventListener('keydown', () => fetch('/key?' + Date.now()));"
            "field.oninput = () => fetch('/typed?' + text());"
            "report.onclick = () => fetch('/value?' + text());"
            "requestAnimationFrame(() => fetch('/charwidth?' +"
            " ruler.getBoundingClientRect().width / 10));</script>");
}

template <typename P> int countPixels(const QImage &image, P predicate)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += predicate(image.pixel(x, y));
    return n;
}

// Pixels that are plainly red: the engine's spelling marks. Text is black on
// white, so its smoothed edges are grey.
int redPixels(const QImage &image)
{
    return countPixels(image, [](QRgb p) {
        return qRed(p) > 180 && qRed(p) - qGreen(p) > 80 && qRed(p) - qBlue(p) > 80;
    });
}

// Pixels dark enough to be text: a menu's item labels on a white page.
int darkPixels(const QImage &image)
{
    return countPixels(image, [](QRgb p) { return qGray(p) < 128; });
}

struct Fixture : PrivateRun {
    Fixture() { server.serveHtml("/start", spellingPage()); }

    // The engine's dictionaries, built beside the client, go beside its copy.
    bool copyDictionaries()
    {
        const QString name = QStringLiteral("qtwebengine_dictionaries");
        const QDir built(QFileInfo(QStringLiteral(KESTRUNE_BINARY)).dir().filePath(name));
        const QStringList files = built.entryList({QStringLiteral("*.bdic")}, QDir::Files);
        if (files.isEmpty() || !QDir(client.folder()).mkdir(name))
            return false;
        for (const QString &file : files)
            if (!QFile::copy(built.filePath(file), client.folder() + u'/' + name + u'/' + file))
                return false;
        return true;
    }

    // Clicks into the field until the page hears a key there (the engine
    // drops input for a moment after its first paint), then types text.
    bool type(const QString &text)
    {
        const QPoint at = page(Field.center().x(), Field.center().y());
        const bool focused = waitUntil([&] {
            clickAt(at);
            const int before = server.count("/key");
            xdo({QStringLiteral("key"), QStringLiteral("ctrl")});
            return waitUntil([&] { return server.count("/key") > before; }, 300);
        });
        if (!focused)
            return false;
        xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text});
        return waitUntil([&] { return heardText("/typed", text); }, 5000);
    }

    // Whether a request for path gave text. The page's reports travel on
    // connections of their own and may come in another order than sent.
    bool heardText(const QByteArray &path, const QString &text) const
    {
        for (const SeenRequest &r : server.requestsFor(path))
            if (QUrl::fromPercentEncoding(r.query()) == text)
                return true;
        return false;
    }

    // The field's text as the last request for path gave it.
    QString lastText(const QByteArray &path) const
    {
        const QList<SeenRequest> seen = server.requestsFor(path);
        return seen.isEmpty() ? QString() : QUrl::fromPercentEncoding(seen.last().query());
    }

    // The field's text as the page reports it at a click of its button.
    QString reported()
    {
        return clickUntil(page(ReportButton.x(), ReportButton.y()), "/value")
                   ? lastText("/value")
                   : QStringLiteral("(no report)");
    }

    // Where on the screen the characters from first to past lie on the
    // field's first line, down to just below it (the marks go under the text).
    QRect characters(int first, int past) const
    {
        const double width = lastText("/charwidth").toDouble();
        const int left = Field.x() + FieldPadding + int(first * width);
        const int right = Field.x() + FieldPadding + int(past * width);
        return QRect(page(left, Field.y()), page(right, Field.y() + 45));
    }
};
} // namespace

class TestSpelling : public QObject
{
    Q_OBJECT
private slots:
    void misspeltWordIsMarkedAndCorrected_data();
    void misspeltWordIsMarkedAndCorrected();
};

void TestSpelling::misspeltWordIsMarkedAndCorrected_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QString>("misspelt");
    QTest::addColumn<QString>("correct");
    QTest::addColumn<QString>("afterMenu");
    QTest::newRow("English, right-click on")
        << "en_US.UTF-8" << QByteArray("EnableRightClick=1\n") << "recieve"
        << "receive"
        << "receive";
    QTest::newRow("English, right-click off")
        << "en_US.UTF-8" << QByteArray("EnableRightClick=0\n") << "recieve"
        << "receive"
        << "recieve";
    // English would mark the correct word too: the German dictionary is the one in use.
    QTest::newRow("German, right-click on")
        << "de_DE.UTF-8" << QByteArray("EnableRightClick=1\n") << "empfagen"
        << "empfangen"
        << "empfangen";
}

void TestSpelling::misspeltWordIsMarkedAndCorrected()
{
    QFETCH(QString, locale);
    QFETCH(QByteArray, settings);
    QFETCH(QString, misspelt);
    QFETCH(QString, correct);
    QFETCH(QString, afterMenu);
    Fixture f;
    QVERIFY(f.copyDictionaries());
    f.client.environment().insert(QStringLiteral("LANG"), locale);
    f.client.environment().insert(QStringLiteral("LANGUAGE"), locale.section(u'_', 0, 0));
    QVERIFY(f.start("/start", settings));
    QVERIFY(waitUntil([&] { return f.lastText("/charwidth").toDouble() > 0; }));

    // The correct word, then the misspelt one; the space after it ends it,
    // and the engine checks it.
    QVERIFY2(f.type(correct + u' ' + misspelt + u' '), qPrintable(f.lastText("/typed")));
    const int start = correct.size() + 1;
    const QRect markedWord = f.characters(start, start + misspelt.size());
    QVERIFY2(waitUntil([&] { return redPixels(grabScreen(markedWord)) > 20; }),
             qPrintable(QStringLiteral("no mark under \"%1\"").arg(misspelt)));
    QCOMPARE(redPixels(grabScreen(f.characters(0, correct.size()))), 0);

    // Right-clicked, the word is offered its correction first; the menu
    // opens below, on the page's white.
    const QPoint word = markedWord.center();
    const QRect below(word.x() + 2, f.page(0, Field.bottom() + 10).y(), 100, 100);
    QCOMPARE(darkPixels(grabScreen(below)), 0);
    clickAt(word, 3);
    QVERIFY(waitUntil([&] { return darkPixels(grabScreen(below)) > 30; }, 5000));
    xdo({QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("Return")});
    QVERIFY(waitUntil([&] { return darkPixels(grabScreen(below)) == 0; }, 5000));
    const QString expected = correct + u' ' + afterMenu + u' ';
    // The page hears of a replacement as of any change.
    QVERIFY2(waitUntil([&] { return f.heardText("/typed", expected); }, 5000),
             qPrintable(f.lastText("/typed")));
    QCOMPARE(f.reported(), expected);

    QCOMPARE(quitClient(f.client), 0);
    QCOMPARE(f.client.standardError(), QByteArray());
    QCOMPARE(f.written(), QStringList());
}

QTEST_MAIN(TestSpelling)
#include "tst_spelling.moc"
