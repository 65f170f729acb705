#pragma once

#include <QPixmap>

// The pictures of the caption strip, drawn for a device pixel ratio: one
// device pixel per picture pixel, so that a scaled screen shows them sharp
// rather than stretched. At ratio 1 they are the resources' PNGs unchanged.
enum class CaptionPicture { Logo, Maximize, Restore };

// The picture at its laid-out size in logical pixels (the PNG's size).
QSize captionPictureSize(CaptionPicture kind);

// The picture for ratio, its devicePixelRatio() set to ratio, its size the
// laid-out size times ratio, rounded down.
QPixmap captionPicture(CaptionPicture kind, qreal ratio);
