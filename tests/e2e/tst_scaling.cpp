// The window on a scaled screen (QT_SCALE_FACTOR, Xft.dpi, a screen of its own
// scale) as a person meets it: its size and every control of the caption strip
// scaled by the factor, and the strip's pictures as sharp as drawings made for
// that many device pixels.
#include "clientrun.h"
#include "frame/layout.h"
#include "loopbackserver.h"
#include "pages.h"
#include "privatedisplay.h"

#include <QFile>
#include <QPainter>
#include <QScopeGuard>
#include <QSet>
#include <QSvgRenderer>
#include <QTest>

#include <algorithm>
#include <utility>

namespace
{
const QRgb Blue = StripColour;
const QRgb Green = qRgb(0, 255, 0);
const QRgb White = qRgb(255, 255, 255);
// Large enough for the window at three times its size.
const QSize Screen(3840, 2160);
const QSize Client(1050, 675);

QString describe(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// A rectangle of the window's logical layout in device pixels.
QRect toDevice(const QRect &r, qreal factor)
{
    const QPoint topLeft(qRound(r.x() * factor), qRound(r.y() * factor));
    return QRect(topLeft, QSize(qRound(r.width() * factor), qRound(r.height() * factor)));
}

// Whether a and b differ by at most slack pixels in position and in size: Qt
// rounds a fractional device position and size its own way.
bool near(const QRect &a, const QRect &b, int slack)
{
    return qAbs(a.left() - b.left()) <= slack && qAbs(a.top() - b.top()) <= slack &&
           qAbs(a.width() - b.width()) <= slack && qAbs(a.height() - b.height()) <= slack;
}

// The smallest rectangle round the pixels of area that are not the strip's blue.
QRect drawnIn(const QImage &shot, const QRect &within)
{
    const QRect area = within.intersected(shot.rect());
    QRect found;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (shot.pixel(x, y) != Blue)
                found = found.united(QRect(x, y, 1, 1));
    return found;
}

QImage onBlue(const QImage &picture)
{
    QImage out(picture.size(), QImage::Format_RGB32);
    out.fill(Blue);
    QPainter(&out).drawImage(0, 0, picture);
    return out;
}

// The logo drawn straight from its source at side x side device pixels, on
// the strip's blue.
QImage logoReference(int side)
{
    QImage logo(side, side, QImage::Format_ARGB32_Premultiplied);
    logo.fill(Qt::transparent);
    QSvgRenderer svg(QStringLiteral(KESTRUNE_SOURCE_DIR "/src/resources/logo.svg"));
    QPainter painter(&logo);
    svg.render(&painter, QRectF(0, 0, side, side));
    painter.end();
    return onBlue(logo);
}

// The colours of area and how many of its pixels are of none of pure: edges
// blended into the blue (or stretched glyph lines).
struct Makeup {
    QSet<QRgb> colours;
    int blended = 0;
    int pure = 0;
};

Makeup makeup(const QImage &image, const QRect &within, const QSet<QRgb> &pure)
{
    const QRect area = within.intersected(image.rect());
    Makeup m;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb c = image.pixel(x, y);
            m.colours.insert(c);
            if (pure.contains(c))
                ++m.pure;
            else
                ++m.blended;
        }
    return m;
}

QString describe(const Makeup &m)
{
    return QStringLiteral("%1 colours, %2 blended pixels").arg(m.colours.size()).arg(m.blended);
}

// The colours of a picture of the resources as the strip shows it at scale 1.
QSet<QRgb> coloursOnBlue(const QString &png)
{
    const QImage picture =
        onBlue(QImage(QStringLiteral(KESTRUNE_SOURCE_DIR "/src/resources/") + png));
    return makeup(picture, picture.rect(), {}).colours;
}

// How far from the scaled layout Qt may draw a control: a control at a
// fractional device position goes to a neighbouring whole pixel.
int slackAt(qreal factor)
{
    return factor == qreal(qRound(factor)) ? 0 : 1;
}

// What the strip shows wrong in shot at factor, with the window laid out as
// l in logical pixels, controls at most slack device pixels from their scaled
// places; measures gets what the sharpness was measured as.
QStringList stripProblems(const QImage &shot, qreal factor, const WindowLayout &l, int slack,
                          QStringList &measures)
{
    QStringList problems;
    measures.clear();
    const QRect logo = toDevice(l.logo, factor);
    const QRect image = toDevice(l.maximizeShown ? l.maximizeImage : l.restoreImage, factor);
    const QString png =
        l.maximizeShown ? QStringLiteral("maximize.png") : QStringLiteral("restore.png");
    const QList<QRect> controls{logo, image, toDevice(l.minimizeMark, factor),
                                toDevice(l.quitMark, factor)};

    // Each control drawn in its own scaled place, and the strip blue elsewhere.
    // The pictures have the device pixels their controls have whole.
    const QImage reference = logoReference(int(l.logo.width() * factor + 1e-6));
    const QRect bird = drawnIn(reference, reference.rect()).translated(logo.topLeft());
    const QRect logoDrawn = drawnIn(shot, logo.adjusted(-2, -2, 2, 2));
    if (!near(logoDrawn, bird, slack))
        problems
            << QStringLiteral("logo drawn at %1, not %2").arg(describe(logoDrawn), describe(bird));
    const QRect imageDrawn = drawnIn(shot, image.adjusted(-3, -3, 3, 3));
    const QRect glyphs = toDevice(
        drawnIn(onBlue(QImage(QStringLiteral(KESTRUNE_SOURCE_DIR "/src/resources/") + png)),
                QRect(0, 0, 16, 14))
            .translated(l.maximizeShown ? l.maximizeImage.topLeft() : l.restoreImage.topLeft()),
        factor);
    if (!near(imageDrawn, glyphs, slack))
        problems << QStringLiteral("%1 drawn at %2, not %3")
                        .arg(png, describe(imageDrawn), describe(image));
    for (const QRect &mark : {controls[2], controls[3]}) {
        const QRect drawn = drawnIn(shot, mark.adjusted(-3, -3, 3, 3));
        if (drawn.isEmpty() || !mark.adjusted(-slack, -slack, slack, slack).contains(drawn))
            problems
                << QStringLiteral("mark at %1 drawn at %2").arg(describe(mark), describe(drawn));
    }
    const int strip = qRound(CaptionHeight * factor) - slack;
    int stray = 0;
    for (int y = 0; y < strip; ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const bool onControl =
                std::any_of(controls.begin(), controls.end(), [&](const QRect &c) {
                    return c.adjusted(-slack, -slack, slack, slack).contains(x, y);
                });
            stray += !onControl && shot.pixel(x, y) != Blue;
        }
    if (stray)
        problems
            << QStringLiteral("%1 pixels of the strip outside its controls not blue").arg(stray);

    // The logo as sharp as its outline drawn straight at the device size: as
    // few edge pixels blended into the blue, no more colours, as much white.
    const QSet<QRgb> pure{Blue, White};
    const Makeup got = makeup(shot, logo.adjusted(-2, -2, 2, 2), pure);
    const Makeup want = makeup(reference, reference.rect(), pure);
    const int white = makeup(shot, logo.adjusted(-2, -2, 2, 2), {White}).pure;
    const int wantWhite = makeup(reference, reference.rect(), {White}).pure;
    measures << QStringLiteral("logo %1 (drawn directly: %2)").arg(describe(got), describe(want));
    if (got.blended > want.blended * 1.25 || got.colours.size() > want.colours.size() ||
        qAbs(white - wantWhite) > wantWhite / 20)
        problems << QStringLiteral("logo not sharp: %1, %2 white; drawn directly: %3, %4 white")
                        .arg(describe(got))
                        .arg(white)
                        .arg(describe(want))
                        .arg(wantWhite);

    // A window glyph as sharp as drawn pixel for pixel: only the colours that
    // it has at scale 1, and the blue round it.
    const QSet<QRgb> palette = coloursOnBlue(png) + QSet<QRgb>{Blue};
    const Makeup glyph = makeup(shot, image.adjusted(-1, -1, 1, 1), palette);
    measures << png + QLatin1Char(' ') + describe(glyph);
    if (glyph.blended > 0 || glyph.colours.size() > palette.size())
        problems << png + QStringLiteral(" not sharp: ") + describe(glyph) +
                        QStringLiteral("; drawn for the device: %1 colours, 0 blended")
                            .arg(palette.size());
    return problems;
}

// Where the page shows, by its green: along the middle row and column.
QRect greenCross(const QImage &shot)
{
    QRect found;
    for (int x = 0; x < shot.width(); ++x)
        if (shot.pixel(x, shot.height() / 2) == Green)
            found = found.united(QRect(x, shot.height() / 2, 1, 1));
    for (int y = 0; y < shot.height(); ++y)
        if (shot.pixel(shot.width() / 2, y) == Green)
            found = found.united(QRect(shot.width() / 2, y, 1, 1));
    return found;
}
} // namespace

class TestScaling : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void scaledWindow_data();
    void scaledWindow();
    void movedToAnotherScale();

private:
    PrivateDisplay m_display;
};

void TestScaling::initTestCase()
{
    QVERIFY2(m_display.start(Screen, {QRect(QPoint(0, 0), Screen)}), qPrintable(m_display.error()));
}

void TestScaling::scaledWindow_data()
{
    QTest::addColumn<qreal>("factor");
    QTest::addColumn<bool>("byDpi"); // the desktop's Xft.dpi rather than QT_SCALE_FACTOR
    for (qreal factor : {1.0, 1.25, 1.5, 2.0, 3.0})
        QTest::addRow("%g", factor) << factor << false;
    QTest::newRow("Xft.dpi 192") << 2.0 << true;
}

void TestScaling::scaledWindow()
{
    QFETCH(qreal, factor);
    QFETCH(bool, byDpi);
    LoopbackServer server;
    server.serveHtml("/start", colouredPage("#00ff00"));
    ClientRun client;
    for (const char *other :
         {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_SCALE_FACTOR_ROUNDING_POLICY",
          "QT_ENABLE_HIGHDPI_SCALING", "QT_FONT_DPI"})
        client.environment().remove(QString::fromLatin1(other));
    // The desktop's resources, as a desktop's settings set them, hold the dpi.
    const QString resources = client.folder() + QStringLiteral("/Xresources");
    const auto forgetResources =
        qScopeGuard([&] { runTool(QStringLiteral("xrdb"), {QStringLiteral("-remove")}); });
    if (byDpi) {
        QFile file(resources);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Xft.dpi: " + QByteArray::number(qRound(96 * factor)) + "\n");
        file.close();
        runTool(QStringLiteral("xrdb"), {QStringLiteral("-merge"), resources});
        QVERIFY(runTool(QStringLiteral("xrdb"), {QStringLiteral("-query")}).contains("Xft.dpi"));
    } else {
        client.environment().insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(factor));
    }
    QVERIFY(startShowing(client, server, "/start"));
    const int slack = slackAt(factor);

    // Centred on the screen, at the start size times the factor.
    const QRect logicalScreen(0, 0, qRound(Screen.width() / factor),
                              qRound(Screen.height() / factor));
    const QRect expected(toDevice(QRect(desktopCentre(logicalScreen, Client), Client), factor));
    QVERIFY2(waitUntil([&] { return near(client.geometry(), expected, slack); }, 5000),
             qPrintable(describe(client.geometry())));
    const QRect window = client.geometry();

    // The page where the layout puts it, its margins scaled; the strip's
    // controls in their scaled places, sharp. At a fractional factor Qt may
    // make the window a pixel smaller than the scaled size and lay it out a
    // logical pixel narrower.
    const WindowLayout normal = windowLayout(Qt::WindowNoState, qRound(window.width() / factor),
                                             qRound(window.height() / factor));
    QStringList problems, measures;
    QImage shot;
    const bool shown = waitUntil(
        [&] {
            shot = m_display.grab(window);
            if (shot.size() != window.size())
                return false;
            const QRect page = greenCross(shot);
            problems = stripProblems(shot, factor, normal, slack, measures);
            if (!near(page, toDevice(normal.browser, factor), slack))
                problems << QStringLiteral("page at %1").arg(describe(page));
            return problems.isEmpty();
        },
        10000);
    qInfo("at %s: %s", QTest::currentDataTag(), qPrintable(measures.join(QStringLiteral("; "))));
#if QT_VERSION >= QT_VERSION_CHECK(6, 10, 0)
    // Known: Qt 6.11 shows the logo at 1.5 about a device pixel larger than
    // its direct drawing (13 % more white), though no more blended.
    if (factor == 1.5)
        QEXPECT_FAIL("", "Qt 6.11: the logo at 1.5 a device pixel larger", Abort);
#endif
    QVERIFY2(shown, qPrintable(problems.join(QStringLiteral("; "))));

    // The maximize image takes a click in its scaled place; maximized, the
    // restore image shows in its own.
    clickAt(window.topLeft() + toDevice(normal.maximizeImage, factor).center());
    QVERIFY(waitUntil([&] {
        return windowStates(client.mainWindow()).contains("_NET_WM_STATE_MAXIMIZED_VERT");
    }));
    const QRect all(QPoint(0, 0), Screen);
    QVERIFY2(waitUntil([&] { return client.geometry() == all; }, 5000),
             qPrintable(describe(client.geometry())));
    const WindowLayout maximized =
        windowLayout(Qt::WindowMaximized, logicalScreen.width(), logicalScreen.height());
    const bool restoreShown = waitUntil(
        [&] {
            problems = stripProblems(m_display.grab(all), factor, maximized, slack, measures);
            return problems.isEmpty();
        },
        10000);
    qInfo("maximized at %s: %s", QTest::currentDataTag(),
          qPrintable(measures.join(QStringLiteral("; "))));
    QVERIFY2(restoreShown, qPrintable(problems.join(QStringLiteral("; "))));

    // And "x" in its scaled place ends the client.
    clickAt(toDevice(maximized.quitMark, factor).center());
    QCOMPARE(client.waitForExit(), 0);
}

// Moved to a screen of another scale, the window draws its pictures again for
// that screen's device pixels, and again when it comes back.
void TestScaling::movedToAnotherScale()
{
    const QRect low(0, 0, 1920, 1080), high(1920, 0, 3840, 2160);
    PrivateDisplay display;
    QVERIFY2(display.start(QSize(5760, 2160), {low, high}), qPrintable(display.error()));
    LoopbackServer server;
    server.serveHtml("/start", colouredPage("#00ff00"));
    ClientRun client;
    client.environment().insert(QStringLiteral("QT_SCREEN_SCALE_FACTORS"),
                                QStringLiteral("M0=1;M1=2"));
    client.environment().remove(QStringLiteral("QT_SCALE_FACTOR"));
    QVERIFY(startShowing(client, server, "/start"));
    const QString id = QString::number(client.mainWindow());

    // The window keeps its device size across screens: laid out in half as
    // many logical pixels on the screen of scale 2, where its odd height
    // leaves Qt to round the content's place.
    for (const auto &[to, factor] : {std::pair{QPoint(2400, 300), 2.0}, {QPoint(200, 150), 1.0}}) {
        xdo({QStringLiteral("windowmove"), id, QString::number(to.x()), QString::number(to.y())});
        QVERIFY2(waitUntil([&] { return client.geometry().topLeft() == to; }, 5000),
                 qPrintable(describe(client.geometry())));
        QStringList problems, measures;
        const bool sharp = waitUntil(
            [&] {
                const QRect window = client.geometry();
                const WindowLayout l =
                    windowLayout(Qt::WindowNoState, qRound(window.width() / factor),
                                 qRound(window.height() / factor));
                problems = stripProblems(display.grab(window), factor, l, 1, measures);
                return problems.isEmpty();
            },
            10000);
        qInfo("moved to scale %g: %s", factor, qPrintable(measures.join(QStringLiteral("; "))));
        QVERIFY2(sharp, qPrintable(problems.join(QStringLiteral("; "))));
    }
}

QTEST_GUILESS_MAIN(TestScaling)
#include "tst_scaling.moc"
