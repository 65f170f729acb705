#include "pagedialog.h"

#include "app/viewbox.h"
#include "dialogtext.h"
#include "windowfront.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace
{
// Open boxes, innermost last: each waits in an event loop nested in the one before.
QList<QPointer<QDialog>> openDialogs;

struct Waiting {
    QPointer<QObject> context;
    const QWidget *window;
    std::function<void()> f;
};
QList<Waiting> waiting;

bool over(const QDialog *dialog, const QWidget *window)
{
    return dialog && (!window || dialog->parentWidget() == window);
}

void runWaiting()
{
    for (qsizetype i = 0; i < waiting.size();) {
        if (pageDialogOpen(waiting[i].window)) {
            ++i;
            continue;
        }
        Waiting w = waiting.takeAt(i);
        // Queued: the page hears its box's answer once this returns to the engine.
        if (w.context)
            QTimer::singleShot(0, w.context, std::move(w.f));
    }
}

QDialog *makeDialog(QWidget *parent, const PageDialogRequest &request, QLineEdit *&edit,
                    QCheckBox *&stop)
{
    using Kind = PageDialogRequest::Kind;
    auto *dialog = new QDialog(parent);
    dialog->setWindowModality(Qt::NonModal);
    dialog->setMinimumWidth(360); // the title, with its host, kept whole
    const bool reload = request.kind == Kind::Reload;
    const bool leave = request.kind == Kind::Leave || reload;
    dialog->setWindowTitle(reload  ? reloadTitle(request.origin)
                           : leave ? leaveTitle(request.origin)
                                   : dialogTitle(request.origin));
    auto *layout = new QVBoxLayout(dialog);
    auto *text = new QLabel(
        leave ? QCoreApplication::translate("PageDialog", "Changes you made may not be saved.")
              : request.message,
        dialog);
    text->setTextFormat(Qt::PlainText); // the page's words, never markup
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(text);
    if (request.kind == Kind::Prompt) {
        edit = new QLineEdit(request.defaultText, dialog);
        edit->selectAll();
        layout->addWidget(edit);
    }
    if (request.offerToStop) {
        stop =
            new QCheckBox(QCoreApplication::translate(
                              "PageDialog", "&Prevent this page from creating additional dialogs"),
                          dialog);
        layout->addWidget(stop);
    }
    auto *buttons = new QDialogButtonBox(dialog);
    if (leave) {
        buttons->addButton(reload ? QCoreApplication::translate("PageDialog", "&Reload")
                                  : QCoreApplication::translate("PageDialog", "&Leave"),
                           QDialogButtonBox::AcceptRole);
        // Staying is what Return and Escape do: the work is kept unless asked otherwise.
        QPushButton *stay =
            buttons->addButton(reload ? QCoreApplication::translate("PageDialog", "&Cancel")
                                      : QCoreApplication::translate("PageDialog", "&Stay"),
                               QDialogButtonBox::RejectRole);
        stay->setDefault(true);
        stay->setFocus();
    } else {
        buttons->addButton(QDialogButtonBox::Ok);
        if (request.kind != Kind::Alert)
            buttons->addButton(QDialogButtonBox::Cancel);
    }
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    return dialog;
}
} // namespace

PageDialogAnswer runPageDialog(QWidget *view, const PageDialogRequest &request)
{
    PageDialogAnswer answer;
    QLineEdit *edit = nullptr;
    QCheckBox *stop = nullptr;
    QPointer<QDialog> dialog = makeDialog(view ? view->window() : nullptr, request, edit, stop);
    using Kind = PageDialogRequest::Kind;
    // The work at stake is in this window: it comes forward with its
    // question, above whichever window "x" was clicked in.
    answer.accepted =
        runPageBox(view, dialog, request.kind == Kind::Leave || request.kind == Kind::Reload);
    if (dialog) {
        if (edit)
            answer.text = edit->text();
        answer.stopDialogs = stop && stop->isChecked();
        delete dialog;
    }
    return answer;
}

bool runPageBox(QWidget *view, QDialog *box, bool toFront)
{
    QPointer<QWidget> page(view);
    QPointer<QDialog> dialog(box);
    QEventLoop loop;
    QObject::connect(dialog, &QDialog::finished, &loop, &QEventLoop::quit);
    QObject::connect(dialog, &QObject::destroyed, &loop, &QEventLoop::quit);
    if (view)
        holdView(view);
    openDialogs.append(dialog);
    if (view && toFront)
        bringToFront(view->window());
    showInFront(dialog);
    loop.exec(QEventLoop::DialogExec);
    openDialogs.removeAll(dialog);
    openDialogs.removeAll(nullptr);

    const bool accepted = dialog && dialog->result() == QDialog::Accepted;
    if (dialog)
        dialog->hide();
    if (page)
        releaseView(page);
    runWaiting();
    return accepted;
}

void cancelPageDialogs(const QWidget *window)
{
    // A copy: each rejected box leaves the list once its loop has ended.
    const QList<QPointer<QDialog>> open = openDialogs;
    for (const QPointer<QDialog> &dialog : open)
        if (over(dialog, window))
            dialog->reject();
}

bool pageDialogOpen(const QWidget *window)
{
    return std::any_of(openDialogs.cbegin(), openDialogs.cend(),
                       [window](const QPointer<QDialog> &dialog) { return over(dialog, window); });
}

void whenNoPageDialogOpen(QObject *context, const QWidget *window, std::function<void()> f)
{
    if (!pageDialogOpen(window))
        f();
    else
        waiting.append({context, window, std::move(f)});
}
