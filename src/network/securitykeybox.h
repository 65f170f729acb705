#pragma once

#include "securitykeytext.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The box of a page's security-key request, over the page's window as the
// page dialogs are: the page takes no input while it is open, the window's
// caption strip still does. Its words and fields follow the request's step;
// Cancel and Escape reject it (the request ends), OK hands on the PIN or the
// account chosen, Retry asks the key again after a failure.
class SecurityKeyBox : public QDialog
{
    Q_OBJECT
public:
    SecurityKeyBox(QWidget *view, const QString &title);
    ~SecurityKeyBox() override;

    void ask(SecurityKeyStep step, const QString &text, const QStringList &accounts = {});

signals:
    void pinEntered(const QString &pin);
    void accountChosen(const QString &account);
    void retryWanted();

private:
    void answer();

    QPointer<QWidget> m_view;
    SecurityKeyStep m_step = SecurityKeyStep::NotStarted;
    QLabel *m_text;
    QLineEdit *m_pin;
    QListWidget *m_accounts;
    QPushButton *m_ok;
    QPushButton *m_retry;
    QPushButton *m_cancel;
};
