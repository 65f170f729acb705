#pragma once

class TKestrune;

// Makes the main window readable by assistive technology: a window named
// "Kestrune" with its logo as an image, "_", the maximize or restore image and
// "x" as buttons whose press action is their click, and the sizing grip named.
// What the window shows and how it takes the mouse stay as they are.
void makeAccessible(TKestrune *window);

// Qt keeps the first interface made for an object: with an assistive
// technology already active, a title or a label's text set makes one at
// once, so the factory goes in before the window makes its controls.
void installAccessibleFactory();
