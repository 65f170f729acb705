// The text caret as the desktop's settings manager (XSETTINGS) asks for it:
// with blinking off, a page's caret stands still from its first frame; with
// a blink time, it blinks; the client's own text field (the find bar's) stops
// blinking, shown, after the desktop's blink timeout without a key or a
// click, and blinks again with the next key; a pop-up that a page opens while
// the caret rests has a blinking caret all the same.
#include "pages.h"
#include "privaterun.h"

#include <QFile>
#include <QProcess>
#include <QTest>

#include <algorithm>

namespace
{
// A settings manager of the test's own on the test's display.
class SettingsManager
{
public:
    explicit SettingsManager(const QString &configPath) : m_config(configPath) {}
    ~SettingsManager() { stopProcess(m_process); }

    bool start(const QByteArray &settings)
    {
        QFile config(m_config);
        if (!config.open(QIODevice::WriteOnly) || config.write(settings) != settings.size())
            return false;
        config.close();
        m_process.start(QStringLiteral("xsettingsd"), {QStringLiteral("-c"), m_config});
        return waitUntil(
            [&] {
                m_err += m_process.readAllStandardError();
                return m_err.contains("Took ownership of selection");
            },
            10000);
    }

private:
    QString m_config;
    QProcess m_process;
    QByteArray m_err;
};

// Screenshots of rect, one every 100 ms for ms.
QList<QImage> shots(const QRect &rect, int ms)
{
    QList<QImage> taken;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        taken.append(grabScreen(rect));
        QTest::qWait(100);
    }
    return taken;
}

int distinct(const QList<QImage> &images)
{
    QList<QImage> seen;
    for (const QImage &i : images) {
        if (!seen.contains(i))
            seen.append(i);
    }
    return int(seen.size());
}

int darkPixels(const QImage &image)
{
    int dark = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    }
    return dark;
}

// The shot with the caret in it: the darkest (the caret is drawn in the text's
// colour over the field's light ground).
QImage withCaret(const QList<QImage> &images)
{
    return *std::max_element(images.begin(), images.end(), [](const QImage &a, const QImage &b) {
        return darkPixels(a) < darkPixels(b);
    });
}

// Blinking: the caret both shown and gone within the shots.
bool blinks(const QList<QImage> &images)
{
    return distinct(images) == 2;
}

// Standing still and shown: every shot the same as the one with the caret.
bool steady(const QList<QImage> &images, const QImage &shown)
{
    return !images.isEmpty() && distinct(images) == 1 && images.first() == shown;
}

const QByteArray Field = "<input id=t style='position:fixed;left:0;top:0;width:400px;"
                         "height:80px;font-size:48px;border:none;outline:none;padding:0 0 0 "
                         "20px;background:white'><script>t.onfocus = () => "
                         "fetch('/focused');</script>";
} // namespace

class TestCaret : public QObject
{
    Q_OBJECT
private slots:
    void pageCaretAsTheDesktopSays_data();
    void pageCaretAsTheDesktopSays();
    void ownFieldRests();
    void popupOpenedAtRestBlinks();
};

void TestCaret::pageCaretAsTheDesktopSays_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<bool>("blinking");
    QTest::newRow("blinking off") << QByteArray("Net/CursorBlink 0\n") << false;
    QTest::newRow("a blink time") << QByteArray("Net/CursorBlinkTime 600\n") << true;
}

void TestCaret::pageCaretAsTheDesktopSays()
{
    QFETCH(QByteArray, settings);
    QFETCH(bool, blinking);
    PrivateRun r;
    SettingsManager manager(r.home.folder("HOME") + QStringLiteral("/xsettingsd.conf"));
    QVERIFY(manager.start(settings));
    r.server.serveHtml("/start", colouredPage("white", Field));
    QVERIFY(r.start("/start"));
    QVERIFY(r.clickUntil(r.page(200, 40), "/focused"));
    const QList<QImage> caret = shots(QRect(r.page(10, 10), QSize(40, 60)), 1500);
    // Nothing but the caret is dark in the field's white.
    QVERIFY(darkPixels(withCaret(caret)) >= 15);
    if (blinking)
        QVERIFY(blinks(caret));
    else
        QVERIFY(steady(caret, withCaret(caret)));
    QCOMPARE(quitClient(r.client), 0);
}

void TestCaret::ownFieldRests()
{
    PrivateRun r;
    SettingsManager manager(r.home.folder("HOME") + QStringLiteral("/xsettingsd.conf"));
    QVERIFY(manager.start("Net/CursorBlinkTime 600\nGtk/CursorBlinkTimeout 3\n"));
    r.server.serveHtml("/start", colouredPage("white"));
    QVERIFY(r.start("/start"));
    // The find bar over the page's top-right corner, its field empty.
    const QRect window = r.client.geometry();
    const QRect field(window.right() - BrowserSideMargin - 8 - 320 + 4,
                      window.top() + CaptionHeight + 8 + 4, 40, 22);
    const QImage page = grabScreen(field);
    QElapsedTimer sinceKey;
    xdo({QStringLiteral("key"), QStringLiteral("ctrl+f")});
    sinceKey.start();
    QVERIFY(waitUntil([&] { return grabScreen(field) != page; }, 5000));
    const QList<QImage> blinking = shots(field, 1500);
    QVERIFY(blinks(blinking));
    const QImage shown = withCaret(blinking);
    // Past the timeout it stands, shown.
    QTest::qWait(int(qMax<qint64>(0, 3500 - sinceKey.elapsed())));
    QVERIFY(steady(shots(field, 1500), shown));
    // A key wakes it (Shift alone: the field's text stays as it was).
    xdo({QStringLiteral("key"), QStringLiteral("shift")});
    QVERIFY(blinks(shots(field, 1500)));
    QCOMPARE(quitClient(r.client), 0);
}

void TestCaret::popupOpenedAtRestBlinks()
{
    PrivateRun r;
    SettingsManager manager(r.home.folder("HOME") + QStringLiteral("/xsettingsd.conf"));
    QVERIFY(manager.start("Net/CursorBlinkTime 600\nGtk/CursorBlinkTimeout 2\n"));
    // A click's script opens the pop-up 3 s later, once the caret rests (a
    // click lets a script open windows for some seconds).
    r.server.serveHtml("/start",
                       colouredPage("white", "<button id=b style='position:fixed;left:0;top:0;"
                                             "width:400px;height:200px'>open</button><script>"
                                             "b.onclick = () => { fetch('/clicked'); setTimeout("
                                             "() => window.open('/pop', '', 'left=100,top=100,"
                                             "width=500,height=300'), 3000); };</script>"));
    r.server.serveHtml("/pop", "<title>pop</title>" + colouredPage("white", Field));
    QVERIFY(r.start("/start"));
    QVERIFY(r.clickUntil(r.page(200, 100), "/clicked"));
    const qulonglong popup = r.client.waitForWindow(QStringLiteral("^127\\.0\\.0\\.1 - pop$"));
    QVERIFY(popup);
    QVERIFY(r.clickUntil(windowGeometry(popup).topLeft() + QPoint(200, 40), "/focused"));
    const QList<QImage> caret =
        shots(QRect(windowGeometry(popup).topLeft() + QPoint(10, 10), QSize(40, 60)), 1500);
    QVERIFY(darkPixels(withCaret(caret)) >= 15);
    QVERIFY(blinks(caret));
    QCOMPARE(quitClient(r.client), 0);
}

QTEST_MAIN(TestCaret)
#include "tst_caret.moc"
