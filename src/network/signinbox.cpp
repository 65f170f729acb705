/*
 * Builds the dialog that collects a user name and password and keeps both in its line edits for
 * the caller to read. From top to bottom the constructor lays out who asks, the realm and the
 * warning where there is text for them, the two fields and the buttons. The buttons only end the
 * dialog through accept() or reject(), so userName() and password() have to be read while the box
 * still exists.
 */
#include "signinbox.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText); // the server's words, never markup
    label->setWordWrap(true);
    return label;
}
} // namespace

SignInBox::SignInBox(QWidget *parent, const SignInRequest &request, const QString &userName)
    : QDialog(parent), m_user(new QLineEdit(userName, this)), m_password(new QLineEdit(this))
{
    // This holds for show(), which then blocks no other window; QDialog's open() and exec() would
    // make the box modal again.
    setWindowModality(Qt::NonModal);
    setWindowTitle(signInTitle());
    setMinimumWidth(400);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(plainLabel(signInAsker(request), this));
    const QString realm = signInRealm(request);
    // An empty string adds no label, so no blank row is left in the layout; the warning below is
    // treated the same way.
    if (!realm.isEmpty())
        layout->addWidget(plainLabel(realm, this));
    const QString warning = signInWarning(request);
    if (!warning.isEmpty())
        layout->addWidget(plainLabel(warning, this));

    m_password->setEchoMode(QLineEdit::Password);
    auto *form = new QFormLayout;
    // addRow() makes each label the buddy of its field, so the letter after "&" moves the focus
    // there.
    form->addRow(QCoreApplication::translate("SignIn", "&User name"), m_user);
    form->addRow(QCoreApplication::translate("SignIn", "&Password"), m_password);
    layout->addLayout(form);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *signIn = buttons->addButton(QCoreApplication::translate("SignIn", "&Sign in"),
                                             QDialogButtonBox::AcceptRole);
    buttons->addButton(QCoreApplication::translate("SignIn", "&Cancel"),
                       QDialogButtonBox::RejectRole);
    // Return in either field then presses this button.
    signIn->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // A user name kept from a failed try: the password is what was wrong.
    if (userName.isEmpty())
        m_user->setFocus();
    else
        m_password->setFocus();
}

QString SignInBox::userName() const
{
    return m_user->text();
}

QString SignInBox::password() const
{
    return m_password->text();
}
