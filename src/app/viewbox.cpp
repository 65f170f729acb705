#include "viewbox.h"

#include <QDialog>
#include <QVariant>

namespace
{
constexpr char HoldsProperty[] = "kestruneBoxesOver";
constexpr char FocusProperty[] = "kestruneFocusBeforeBoxes";

int holds(const QWidget *view)
{
    return view->property(HoldsProperty).toInt();
}

// The window's focus widget, not the focus: a box may come while another
// program is active, and the view keeps the focus of its window then.
bool focusIn(const QWidget *view)
{
    const QWidget *focus = view->window()->focusWidget();
    return focus && (focus == view || view->isAncestorOf(focus));
}
} // namespace

void holdView(QWidget *view)
{
    const int held = holds(view);
    if (held == 0)
        view->setProperty(FocusProperty, focusIn(view));
    view->setProperty(HoldsProperty, held + 1);
    view->setEnabled(false);
}

void releaseView(QWidget *view)
{
    const int left = qMax(0, holds(view) - 1);
    view->setProperty(HoldsProperty, left);
    if (left > 0)
        return;
    view->setEnabled(true);
    if (view->property(FocusProperty).toBool())
        view->setFocus();
    view->setProperty(FocusProperty, QVariant());
}

void showOverView(QDialog *box, QWidget *view)
{
    holdView(view);
    box->show();
    box->raise();
    box->activateWindow();
}

void closeOverView(QDialog *box, QWidget *view)
{
    if (box) {
        box->hide();
        box->deleteLater();
    }
    if (view)
        releaseView(view);
}
