#include "captionpictures.h"

#include "layout.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>

namespace
{
QString resource(CaptionPicture kind)
{
    switch (kind) {
    case CaptionPicture::Logo:
        return QStringLiteral(":/pictures/logo.png");
    case CaptionPicture::Maximize:
        return QStringLiteral(":/pictures/maximize.png");
    case CaptionPicture::Restore:
        return QStringLiteral(":/pictures/restore.png");
    }
    return {};
}

// The laid-out length in device pixels, rounded down: a control at a
// fractional device position gets that many whole pixels however Qt rounds.
int devicePixels(int logical, qreal ratio)
{
    return int(std::floor(logical * ratio + 1e-6));
}

QImage blankImage(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

QImage logo(qreal ratio)
{
    const int side = devicePixels(captionPictureSize(CaptionPicture::Logo).width(), ratio);
    QImage image = blankImage(QSize(side, side));
    QSvgRenderer svg(QStringLiteral(":/pictures/logo.svg"));
    QPainter painter(&image);
    svg.render(&painter, QRectF(0, 0, side, side));
    painter.end();
    return image;
}

// The window glyphs are boxes of one-pixel lines: an outline and a line under
// the title bar. Scaled, each line gets the same whole number of device
// pixels, and the rows and columns between them take up the rest; each device
// pixel takes the colour of the glyph pixel it stands for.
constexpr int GlyphW = MaximizeImageSize.width();
constexpr int GlyphH = MaximizeImageSize.height();
constexpr int TitleLineRow = 2;

struct GlyphScale {
    explicit GlyphScale(qreal ratio)
        : ratio(ratio), line(std::max(1, devicePixels(1, ratio))),
          width(devicePixels(GlyphW, ratio)), height(devicePixels(GlyphH, ratio)),
          titleLine(qRound(TitleLineRow * ratio))
    {
    }
    // The glyph pixel between the outline's two lines that device pixel d of
    // the interior stands for.
    int inner(int d, int first, int last) const
    {
        return std::clamp(int(std::floor((d + 0.5) / ratio)), first, last);
    }
    int column(int d) const
    {
        if (d < line)
            return 0;
        if (d >= width - line)
            return GlyphW - 1;
        return inner(d, 1, GlyphW - 2);
    }
    int row(int d) const
    {
        if (d < line)
            return 0;
        if (d >= height - line)
            return GlyphH - 1;
        if (d >= titleLine && d < titleLine + line)
            return TitleLineRow;
        if (d < titleLine)
            return inner(d, 1, TitleLineRow - 1);
        return inner(d, TitleLineRow + 1, GlyphH - 2);
    }

    qreal ratio;
    int line;
    int width, height;
    int titleLine;
};

// Copies glyph (GlyphW x GlyphH) into out at device position at, scaled.
void drawGlyph(QImage &out, const QImage &glyph, const GlyphScale &s, const QPoint &at)
{
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            out.setPixel(at.x() + x, at.y() + y, glyph.pixel(s.column(x), s.row(y)));
}

// Where the two glyphs lie in the restore picture, in its pixels.
const QPoint RestoreFront(5, 1);
const QPoint RestoreRear(1, 4);

// The rear glyph of the restore picture, whole. The front glyph hides much of
// it, but its rows are alike across the interior and its two side columns
// alike, and the first interior column and the left side show in full.
QImage rearGlyph(const QImage &restore)
{
    QImage glyph = blankImage(QSize(GlyphW, GlyphH));
    for (int y = 0; y < GlyphH; ++y)
        for (int x = 0; x < GlyphW; ++x) {
            const int from = x == 0 || x == GlyphW - 1 ? 0 : 1;
            glyph.setPixel(x, y, restore.pixel(RestoreRear.x() + from, RestoreRear.y() + y));
        }
    return glyph;
}

QPoint scaled(const QPoint &p, qreal ratio)
{
    return QPoint(qRound(p.x() * ratio), qRound(p.y() * ratio));
}

QImage windowPicture(CaptionPicture kind, qreal ratio)
{
    const QImage source = QImage(resource(kind)).convertToFormat(QImage::Format_ARGB32);
    const QSize size = captionPictureSize(kind);
    QImage out =
        blankImage(QSize(devicePixels(size.width(), ratio), devicePixels(size.height(), ratio)));
    const GlyphScale s(ratio);
    if (kind == CaptionPicture::Maximize) {
        drawGlyph(out, source, s, QPoint(0, 0));
        return out;
    }
    // The front glyph replaces the rear one where they overlap, as in the PNG.
    drawGlyph(out, rearGlyph(source), s, scaled(RestoreRear, ratio));
    const QImage front =
        QImage(resource(CaptionPicture::Maximize)).convertToFormat(QImage::Format_ARGB32);
    drawGlyph(out, front, s, scaled(RestoreFront, ratio));
    return out;
}
} // namespace

QSize captionPictureSize(CaptionPicture kind)
{
    switch (kind) {
    case CaptionPicture::Logo:
        return LogoSize;
    case CaptionPicture::Maximize:
        return MaximizeImageSize;
    case CaptionPicture::Restore:
        return RestoreImageSize;
    }
    return {};
}

QPixmap captionPicture(CaptionPicture kind, qreal ratio)
{
    if (qFuzzyCompare(ratio, 1.0) || ratio <= 0)
        return QPixmap(resource(kind));
    QPixmap picture =
        QPixmap::fromImage(kind == CaptionPicture::Logo ? logo(ratio) : windowPicture(kind, ratio));
    picture.setDevicePixelRatio(ratio);
    return picture;
}
