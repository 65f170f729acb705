#include "schemebox.h"

#include "servicehosts.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

QString schemeQuestion(const QUrl &link)
{
    return QCoreApplication::translate("SchemeBox", "Open the program for %1: links?")
        .arg(link.scheme().toLower());
}

QString schemeAsker(const QUrl &site)
{
    const QString host = asciiHost(site);
    return host.isEmpty() ? QCoreApplication::translate("SchemeBox", "This page") : host;
}

SchemeBox::SchemeBox(QWidget *parent, const QUrl &link, const QUrl &site) : QDialog(parent)
{
    // Page-modal, as the page's own boxes: the caption strip and its "x" stay live.
    setWindowModality(Qt::NonModal);
    setMinimumWidth(360); // the title, with its host, kept whole
    setWindowTitle(schemeAsker(site));
    auto *layout = new QVBoxLayout(this);
    auto *question = new QLabel(schemeQuestion(link), this);
    question->setTextFormat(Qt::PlainText);
    question->setWordWrap(true);
    layout->addWidget(question);
    auto *asker = new QLabel(
        QCoreApplication::translate("SchemeBox", "%1 asks to open it.").arg(schemeAsker(site)),
        this);
    asker->setTextFormat(Qt::PlainText); // a host, never markup
    asker->setWordWrap(true);
    layout->addWidget(asker);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QCoreApplication::translate("SchemeBox", "&Open"),
                       QDialogButtonBox::AcceptRole);
    // A stray Return starts nothing.
    QPushButton *cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setDefault(true);
    cancel->setFocus();
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}
