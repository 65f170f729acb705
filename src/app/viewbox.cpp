#include "viewbox.h"

#include <QDialog>
#include <QVariant>

namespace
{
constexpr char HoldsProperty[] = "kestruneBoxesOver";

int holds(const QWidget *view)
{
    return view->property(HoldsProperty).toInt();
}
} // namespace

void holdView(QWidget *view)
{
    view->setProperty(HoldsProperty, holds(view) + 1);
    view->setEnabled(false);
}

void releaseView(QWidget *view)
{
    const int left = qMax(0, holds(view) - 1);
    view->setProperty(HoldsProperty, left);
    if (left == 0)
        view->setEnabled(true);
}

void showOverView(QDialog *box, QWidget *view, bool &viewHadFocus)
{
    viewHadFocus = view->hasFocus();
    holdView(view);
    box->show();
    box->raise();
    box->activateWindow();
}

void closeOverView(QDialog *box, QWidget *view, bool viewHadFocus)
{
    if (box) {
        box->hide();
        box->deleteLater();
    }
    if (view) {
        releaseView(view);
        if (viewHadFocus && view->isEnabled())
            view->setFocus();
    }
}
