#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class QDialog;
class QObject;
class QWidget;

// The boxes of a page's alert, confirm and prompt, and the ones that ask
// whether a page may be left or reloaded. Each is modal to its page alone: the page's view
// takes no input while it is open, the window's caption strip still does, so
// "x" works while a page holds a box open.
struct PageDialogRequest {
    enum class Kind { Alert, Confirm, Prompt, Leave, Reload };
    Kind kind = Kind::Alert;
    QUrl origin;
    QString message;
    QString defaultText;      // a prompt's
    bool offerToStop = false; // the box offers to stop the page's further dialogs
};

struct PageDialogAnswer {
    bool accepted = false; // OK, Leave or Reload
    QString text;          // a prompt's
    bool stopDialogs = false;
};

// Shows the box over view's window (brought to the front for a leave or
// reload question) and waits for its answer in an event loop
// of its own. A box cancelled by cancelPageDialogs(), or whose view goes, is
// answered as cancelled.
PageDialogAnswer runPageDialog(QWidget *view, const PageDialogRequest &request);

// Runs box, made over view's window, as runPageDialog() runs its own: modal to
// the page alone, in an event loop of its own, ended as cancelled by
// cancelPageDialogs(). Whether it was accepted; box is left to the caller.
bool runPageBox(QWidget *view, QDialog *box, bool toFront = false);

// Answers the open page dialogs over window as cancelled; every one, for none.
void cancelPageDialogs(const QWidget *window = nullptr);
// Whether a page dialog is open over window; anywhere, for none.
bool pageDialogOpen(const QWidget *window = nullptr);
// Runs f at once when no page dialog is open over window, else once the last
// one has closed and its answer has gone back to the page; f is dropped if
// context goes first.
void whenNoPageDialogOpen(QObject *context, const QWidget *window, std::function<void()> f);
