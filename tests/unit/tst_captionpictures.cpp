// The caption strip's pictures drawn for scaled screens: at each scale as
// sharp as a drawing made directly at that many device pixels, of the laid-out
// size times the scale, and at scale 1 the PNGs themselves.
#include "frame/captionpictures.h"

#include <QPainter>
#include <QSet>
#include <QSvgRenderer>
#include <QtTest>

namespace
{
QImage argb(const QImage &image)
{
    return image.convertToFormat(QImage::Format_ARGB32);
}

QImage png(const QString &name)
{
    return argb(QImage(QStringLiteral(":/pictures/") + name));
}

// How a picture is made up: its distinct colours, how many of its pixels are
// of none of the given pure colours (edges blended into the ground), how much
// of it is covered (the sum of its alpha, in pixels) and how many pixels are
// not clear.
struct Makeup {
    int colours = 0;
    int blended = 0;
    double coverage = 0;
    int drawn = 0;
};

Makeup makeup(const QImage &image, const QSet<QRgb> &pure)
{
    Makeup m;
    QSet<QRgb> seen;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            seen.insert(c);
            m.blended += !pure.contains(c);
            m.coverage += qAlpha(c) / 255.0;
            m.drawn += qAlpha(c) > 0;
        }
    m.colours = int(seen.size());
    return m;
}

QSet<QRgb> coloursOf(const QImage &image)
{
    QSet<QRgb> out;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            out.insert(image.pixel(x, y));
    return out;
}

QString describe(const Makeup &m)
{
    return QStringLiteral("%1 colours, %2 blended pixels, coverage %3, %4 drawn")
        .arg(m.colours)
        .arg(m.blended)
        .arg(m.coverage, 0, 'f', 1)
        .arg(m.drawn);
}

// The logo's drawing straight from its source, at side x side device pixels.
QImage svgReference(int side)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QSvgRenderer svg(QFINDTESTDATA("../../src/resources/logo.svg"));
    QPainter painter(&image);
    svg.render(&painter, QRectF(0, 0, side, side));
    return image;
}

// How many device pixels the white line through a glyph is thick, crossing it
// from start in steps of step.
int whiteRun(const QImage &image, QPoint start, const QPoint &step)
{
    int n = 0;
    while (image.rect().contains(start) && image.pixel(start) == qRgba(255, 255, 255, 255)) {
        ++n;
        start += step;
    }
    return n;
}

const QList<qreal> Scales{1, 1.25, 1.5, 2, 3};

void addScaleRows()
{
    QTest::addColumn<qreal>("scale");
    for (qreal scale : Scales)
        QTest::addRow("%g", scale) << scale;
}
} // namespace

Q_DECLARE_METATYPE(CaptionPicture)

class TestCaptionPictures : public QObject
{
    Q_OBJECT
private slots:
    void sizeAndRatio_data();
    void sizeAndRatio();
    void scaleOneIsThePng_data();
    void scaleOneIsThePng();
    void logoAsSharpAsItsSource_data();
    void logoAsSharpAsItsSource();
    void glyphsKeepTheirColours_data();
    void glyphsKeepTheirColours();
    void glyphLinesEvenlyThick_data();
    void glyphLinesEvenlyThick();
    void restoreFrontIsMaximize_data();
    void restoreFrontIsMaximize();
};

void TestCaptionPictures::sizeAndRatio_data()
{
    QTest::addColumn<CaptionPicture>("kind");
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<QSize>("size");
    const QList<std::pair<const char *, CaptionPicture>> kinds{
        {"logo", CaptionPicture::Logo},
        {"maximize", CaptionPicture::Maximize},
        {"restore", CaptionPicture::Restore}};
    for (const auto &[name, kind] : kinds)
        for (qreal scale : Scales) {
            const QSize laidOut = captionPictureSize(kind);
            QTest::addRow("%s at %g", name, scale)
                << kind << scale
                << QSize(int(laidOut.width() * scale), int(laidOut.height() * scale));
        }
}

// One picture pixel to a device pixel: the layout's rectangle times the
// scale, rounded down so that the picture fits the control's whole device
// pixels, and the ratio set so that it is drawn one to one.
void TestCaptionPictures::sizeAndRatio()
{
    QFETCH(CaptionPicture, kind);
    QFETCH(qreal, scale);
    QFETCH(QSize, size);
    const QPixmap picture = captionPicture(kind, scale);
    QCOMPARE(picture.size(), size);
    QCOMPARE(picture.devicePixelRatio(), scale);
}

void TestCaptionPictures::scaleOneIsThePng_data()
{
    QTest::addColumn<CaptionPicture>("kind");
    QTest::addColumn<QString>("file");
    QTest::newRow("logo") << CaptionPicture::Logo << "logo.png";
    QTest::newRow("maximize") << CaptionPicture::Maximize << "maximize.png";
    QTest::newRow("restore") << CaptionPicture::Restore << "restore.png";
}

void TestCaptionPictures::scaleOneIsThePng()
{
    QFETCH(CaptionPicture, kind);
    QFETCH(QString, file);
    QCOMPARE(argb(captionPicture(kind, 1).toImage()), png(file));
}

void TestCaptionPictures::logoAsSharpAsItsSource_data()
{
    addScaleRows();
}

// No more blended edge pixels than the outline drawn straight at that size
// has (a picture stretched from a smaller one has several times as many), no
// more colours, and the same bird: as much of it covered, in white.
void TestCaptionPictures::logoAsSharpAsItsSource()
{
    QFETCH(qreal, scale);
    const QImage logo = argb(captionPicture(CaptionPicture::Logo, scale).toImage());
    const QImage reference = svgReference(logo.width());
    const QSet<QRgb> pure{qRgba(0, 0, 0, 0), qRgba(255, 255, 255, 255)};
    const Makeup got = makeup(logo, pure);
    const Makeup want = makeup(reference, pure);
    const QString report = describe(got) + QStringLiteral("; drawn directly: ") + describe(want);
    qInfo("logo at %g: %s", scale, qPrintable(report));
    QVERIFY2(got.blended <= want.blended * 1.25, qPrintable(report));
    QVERIFY2(got.colours <= want.colours, qPrintable(report));
    QVERIFY2(qAbs(got.coverage - want.coverage) <= want.coverage * 0.03, qPrintable(report));
    for (QRgb c : coloursOf(logo))
        QVERIFY2(qAlpha(c) == 0 || (c | 0xff000000) == qRgb(255, 255, 255), qPrintable(report));
}

void TestCaptionPictures::glyphsKeepTheirColours_data()
{
    QTest::addColumn<CaptionPicture>("kind");
    QTest::addColumn<QString>("file");
    QTest::addColumn<qreal>("scale");
    for (qreal scale : Scales) {
        QTest::addRow("maximize at %g", scale)
            << CaptionPicture::Maximize << "maximize.png" << scale;
        QTest::addRow("restore at %g", scale) << CaptionPicture::Restore << "restore.png" << scale;
    }
}

// The window glyphs are drawn on whole pixels: scaled, they have only the
// colours of the PNG, as a pixel-for-pixel enlargement of it has, over about
// as many pixels as in that enlargement.
void TestCaptionPictures::glyphsKeepTheirColours()
{
    QFETCH(CaptionPicture, kind);
    QFETCH(QString, file);
    QFETCH(qreal, scale);
    const QImage picture = argb(captionPicture(kind, scale).toImage());
    const QImage source = png(file);
    const QImage reference =
        source.scaled(picture.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const QSet<QRgb> pure = coloursOf(source);
    const Makeup got = makeup(picture, pure);
    const Makeup want = makeup(reference, pure);
    const QString report = describe(got) + QStringLiteral("; enlarged: ") + describe(want);
    qInfo("%s at %g: %s", qPrintable(file), scale, qPrintable(report));
    QCOMPARE(want.blended, 0);
    QVERIFY2(got.blended <= want.blended * 1.25, qPrintable(report));
    QVERIFY2(got.colours <= want.colours, qPrintable(report));
    QVERIFY2(qAbs(got.drawn - want.drawn) <= want.drawn * 0.1, qPrintable(report));
}

void TestCaptionPictures::glyphLinesEvenlyThick_data()
{
    addScaleRows();
}

// Every line of the maximize glyph, its four sides and the title bar's line,
// is equally thick, as thick as the scale allows in whole pixels.
void TestCaptionPictures::glyphLinesEvenlyThick()
{
    QFETCH(qreal, scale);
    const QImage glyph = argb(captionPicture(CaptionPicture::Maximize, scale).toImage());
    const int w = glyph.width(), h = glyph.height();
    const int midX = w / 2, lowY = h * 3 / 4;
    const int top = whiteRun(glyph, QPoint(midX, 0), QPoint(0, 1));
    const int bottom = whiteRun(glyph, QPoint(midX, h - 1), QPoint(0, -1));
    const int left = whiteRun(glyph, QPoint(0, lowY), QPoint(1, 0));
    const int right = whiteRun(glyph, QPoint(w - 1, lowY), QPoint(-1, 0));
    int titleStart = top;
    while (titleStart < h && glyph.pixel(midX, titleStart) != qRgba(255, 255, 255, 255))
        ++titleStart;
    const int title = whiteRun(glyph, QPoint(midX, titleStart), QPoint(0, 1));
    const QString report = QStringLiteral("top %1, bottom %2, left %3, right %4, title line %5")
                               .arg(top)
                               .arg(bottom)
                               .arg(left)
                               .arg(right)
                               .arg(title);
    QVERIFY2(top >= 1 && top == bottom && top == left && top == right && top == title,
             qPrintable(report));
    QVERIFY2(top <= scale && top > scale - 1, qPrintable(report));
    // The title bar, between the top line and its own, keeps its shade.
    QVERIFY2(titleStart > top && titleStart + title < h - bottom, qPrintable(report));
}

void TestCaptionPictures::restoreFrontIsMaximize_data()
{
    addScaleRows();
}

// The restore picture's front window is the maximize glyph at the same scale,
// whole, and the picture's outermost pixels stay clear.
void TestCaptionPictures::restoreFrontIsMaximize()
{
    QFETCH(qreal, scale);
    const QImage restore = argb(captionPicture(CaptionPicture::Restore, scale).toImage());
    const QImage maximize = argb(captionPicture(CaptionPicture::Maximize, scale).toImage());
    const QPoint front(qRound(5 * scale), qRound(1 * scale));
    QCOMPARE(restore.copy(QRect(front, maximize.size())), maximize);
    const QRect all = restore.rect();
    for (int x = 0; x < all.width(); ++x) {
        QCOMPARE(qAlpha(restore.pixel(x, 0)), 0);
        QCOMPARE(qAlpha(restore.pixel(x, all.bottom())), 0);
    }
    for (int y = 0; y < all.height(); ++y) {
        QCOMPARE(qAlpha(restore.pixel(0, y)), 0);
        QCOMPARE(qAlpha(restore.pixel(all.right(), y)), 0);
    }
    // The rear window shows below and left of the front one.
    const QRgb rearCorner =
        restore.pixel(qRound(1 * scale), qRound(4 * scale) + int(9 * scale) - 1);
    QVERIFY2(qAlpha(rearCorner) == 255 && qRed(rearCorner) == qBlue(rearCorner) &&
                 qRed(rearCorner) < 255,
             qPrintable(QString::number(rearCorner, 16)));
}

QTEST_MAIN(TestCaptionPictures)
#include "tst_captionpictures.moc"
