#pragma once

#include "signintext.h"

#include <QDialog>

class QLineEdit;

// The box that asks for a user name and password, for a site or a proxy.
// What is typed stays in its fields until the box goes.
class SignInBox : public QDialog
{
    Q_OBJECT
public:
    SignInBox(QWidget *parent, const SignInRequest &request, const QString &userName);

    QString userName() const;
    QString password() const;

private:
    QLineEdit *m_user;
    QLineEdit *m_password;
};
