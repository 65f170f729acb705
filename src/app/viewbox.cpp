#include "viewbox.h"

#include <QDialog>

void showOverView(QDialog *box, QWidget *view, bool &viewHadFocus)
{
    viewHadFocus = view->hasFocus();
    view->setEnabled(false);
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
        view->setEnabled(true);
        if (viewHadFocus)
            view->setFocus();
    }
}
