#pragma once

// The main window's caption strip is this many pixels high; pop-ups that ask
// for no place open this far to the right of and below their opener.
constexpr int CaptionHeight = 33;
