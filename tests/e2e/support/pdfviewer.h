#pragma once

#include <QColor>
#include <QImage>

// The engine's PDF viewer in image: a dark toolbar across the top, a white
// sheet below. The pages that open it are of other colours, so a viewer not
// (yet) shown tells itself apart.
inline bool showsPdfViewer(const QImage &image)
{
    if (image.width() < 100 || image.height() < 100)
        return false;
    int dark = 0, white = 0;
    for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, 20);
        dark += qMax(c.red(), qMax(c.green(), c.blue())) < 90;
    }
    for (int y = 60; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4) {
            const QColor c = image.pixelColor(x, y);
            white += qMin(c.red(), qMin(c.green(), c.blue())) > 235;
        }
    const int sampled = ((image.height() - 60 + 3) / 4) * ((image.width() + 3) / 4);
    return dark > image.width() * 7 / 10 && white > sampled / 10;
}
