#pragma once

class QDialog;
class QWidget;

// A box that a page's request opens over its window: while it is open the
// page's view takes no input, the rest of the window (its "x") does.
// viewHadFocus keeps whether the view had the focus, to give it back.
void showOverView(QDialog *box, QWidget *view, bool &viewHadFocus);
// Hides box and deletes it later, where there is one, and gives the view its
// input back, and the focus where it had it.
void closeOverView(QDialog *box, QWidget *view, bool viewHadFocus);
