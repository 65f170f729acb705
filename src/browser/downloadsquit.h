#pragma once

#include <QString>

#include <functional>

class QWidget;

// The question "x" asks while downloads are on their way, as its title names
// it: "A download is in progress", "2 downloads are in progress".
QString downloadsRunningQuestion(int count);
// Its button that quits: "Quit and cancel it", "Quit and cancel them".
QString quitCancellingDownloads(int count);

// Asks over window whether to quit while count downloads are on their way.
// quit runs on "Quit and cancel it"; keep on "Keep downloading", which Return
// and Escape answer, as does closing the box. Neither cancels anything: a
// quit ends the downloads as the client ends.
void askToQuitDuringDownloads(QWidget *window, int count, std::function<void()> quit,
                              std::function<void()> keep);
