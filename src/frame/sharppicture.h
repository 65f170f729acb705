#pragma once

#include "captionpictures.h"

class QLabel;

// Shows the picture on label drawn for the label's device pixel ratio, and
// draws it again whenever that ratio changes: when the window moves to a
// screen of another scale, or the scale of its screen changes.
void showSharpPicture(QLabel *label, CaptionPicture kind);
