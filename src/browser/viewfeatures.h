#pragma once

#include <QString>

#include <functional>

class QWidget;
class TChromium;

// What every browser view of the client does beyond showing its page, the
// main window's and each pop-up's alike: it prints, comes back by itself once
// the network does, is loaded again when its renderer dies (fallbackUrl gives
// the page for a view that never showed one), may take its window's whole
// screen on a user gesture, and answers the browser's keys (reload, back,
// forward, zoom, find, print).
void attachViewFeatures(TChromium *view, QWidget *window, std::function<QString()> fallbackUrl);
