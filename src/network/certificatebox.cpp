#include "certificatebox.h"

#include "certificatechoice.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

CertificateBox::CertificateBox(QWidget *parent, const QUrl &host,
                               const QList<QSslCertificate> &offered)
    : QDialog(parent), m_list(new QListWidget(this))
{
    // Page-modal, as the page's own boxes: the caption strip and its "x" stay live.
    setWindowModality(Qt::NonModal);
    setMinimumWidth(420); // the title, with its host, kept whole
    const QString title = certificateBoxTitle(host);
    setWindowTitle(title);
    auto *layout = new QVBoxLayout(this);
    auto *text =
        new QLabel(QCoreApplication::translate("CertificateBox",
                                               "The site asks for a certificate to identify you. "
                                               "Cancel goes on without one."),
                   this);
    text->setWordWrap(true);
    layout->addWidget(text);
    for (const QSslCertificate &certificate : offered)
        m_list->addItem(certificateRow(certificate));
    m_list->setAccessibleName(title);
    m_list->setCurrentRow(0);
    layout->addWidget(m_list);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemActivated, this, &QDialog::accept);
    layout->addWidget(buttons);
    m_list->setFocus();
}

int CertificateBox::chosen() const
{
    return result() == QDialog::Accepted ? m_list->currentRow() : -1;
}
