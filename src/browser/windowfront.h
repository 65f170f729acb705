#pragma once

class QWidget;

// Raises window (restored if it was minimized) and asks the window manager to
// make it the active one, so that a question about its page is seen beside
// the page it is about.
void bringToFront(QWidget *window);

// Shows a question's window above the others, with the keyboard focus.
void showInFront(QWidget *question);
