#pragma once

class QDialog;
class QWidget;

// The page's view takes no input while any box of the page's is open over it:
// boxes may come over one another (a sign-in while an alert waits) and go in
// any order, so the view counts them and takes input again with the last. The
// focus goes back with it where the first box took it from the view, whatever
// the window manager activated in between.
void holdView(QWidget *view);
void releaseView(QWidget *view);

// A box that a page's request opens over its window: while it is open the
// page's view takes no input, the rest of the window (its "x") does.
void showOverView(QDialog *box, QWidget *view);
// Hides box and deletes it later, where there is one, and releases the view.
void closeOverView(QDialog *box, QWidget *view);
