#include "downloadsquit.h"

#include "app/errorboxes.h"
#include "windowfront.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QString downloadsRunningQuestion(int count)
{
    if (count == 1)
        return QStringLiteral("A download is in progress");
    return QStringLiteral("%1 downloads are in progress").arg(count);
}

QString quitCancellingDownloads(int count)
{
    return count == 1 ? QStringLiteral("Quit and cancel it")
                      : QStringLiteral("Quit and cancel them");
}

void askToQuitDuringDownloads(QWidget *window, int count, std::function<void()> quit,
                              std::function<void()> keep)
{
    auto *dialog = new QDialog(window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(downloadsRunningQuestion(count));
    dialog->setMinimumWidth(360); // the title kept whole
    auto *layout = new QVBoxLayout(dialog);
    auto *text = new QLabel(count == 1 ? QStringLiteral("Quitting now cancels the download, and "
                                                        "the part of its file already saved "
                                                        "is removed.")
                                       : QStringLiteral("Quitting now cancels the downloads, and "
                                                        "the parts of their files already saved "
                                                        "are removed."),
                            dialog);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto *buttons = new QDialogButtonBox(dialog);
    buttons->addButton(QLatin1Char('&') + quitCancellingDownloads(count),
                       QDialogButtonBox::AcceptRole);
    // Keeping is what Return and Escape do: nothing is lost unless asked for.
    QPushButton *keepButton =
        buttons->addButton(QStringLiteral("&Keep downloading"), QDialogButtonBox::RejectRole);
    keepButton->setDefault(true);
    keepButton->setFocus();
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    QObject::connect(dialog, &QDialog::accepted, dialog,
                     [quit = std::move(quit)] { guarded([&] { quit(); }); });
    QObject::connect(dialog, &QDialog::rejected, dialog,
                     [keep = std::move(keep)] { guarded([&] { keep(); }); });
    // The downloads show in this window: it comes forward with its question.
    bringToFront(window);
    showInFront(dialog);
}
