#include "securitykeybox.h"

#include "app/viewbox.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

SecurityKeyBox::SecurityKeyBox(QWidget *view, const QString &title)
    : QDialog(view ? view->window() : nullptr), m_view(view)
{
    // Modal to its page alone, so that "x" still ends the client.
    setWindowModality(Qt::NonModal);
    setMinimumWidth(360);
    setWindowTitle(title);
    auto *layout = new QVBoxLayout(this);
    m_text = new QLabel(this);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    layout->addWidget(m_text);
    m_pin = new QLineEdit(this);
    m_pin->setEchoMode(QLineEdit::Password);
    layout->addWidget(m_pin);
    m_accounts = new QListWidget(this);
    layout->addWidget(m_accounts);
    auto *buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(QDialogButtonBox::Ok);
    m_retry = buttons->addButton(QCoreApplication::translate("SecurityKey", "&Retry"),
                                 QDialogButtonBox::ActionRole);
    m_cancel = buttons->addButton(QDialogButtonBox::Cancel);
    layout->addWidget(buttons);
    connect(m_ok, &QPushButton::clicked, this, &SecurityKeyBox::answer);
    connect(m_retry, &QPushButton::clicked, this, &SecurityKeyBox::retryWanted);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_accounts, &QListWidget::itemActivated, this, &SecurityKeyBox::answer);
    if (view)
        holdView(view);
}

SecurityKeyBox::~SecurityKeyBox()
{
    if (m_view)
        releaseView(m_view);
}

void SecurityKeyBox::ask(SecurityKeyStep step, const QString &text, const QStringList &accounts)
{
    m_step = step;
    m_text->setText(text);
    const bool pin = step == SecurityKeyStep::CollectPin;
    const bool account = step == SecurityKeyStep::SelectAccount;
    m_pin->clear();
    m_pin->setVisible(pin);
    m_accounts->clear();
    m_accounts->addItems(accounts);
    m_accounts->setCurrentRow(0);
    m_accounts->setVisible(account);
    m_ok->setVisible(pin || account);
    m_ok->setEnabled(true);
    m_ok->setDefault(pin || account);
    m_retry->setVisible(step == SecurityKeyStep::RequestFailed);
    adjustSize();
    show();
    raise();
    activateWindow();
    if (pin)
        m_pin->setFocus();
    else if (account)
        m_accounts->setFocus();
    else
        m_cancel->setFocus(); // Return and Space end the wait, as Escape does
}

void SecurityKeyBox::answer()
{
    if (!m_ok->isVisible() || !m_ok->isEnabled())
        return;
    // Once: the key's next step comes from the engine.
    m_ok->setEnabled(false);
    if (m_step == SecurityKeyStep::CollectPin) {
        const QString pin = m_pin->text();
        m_pin->clear(); // nothing typed is kept
        emit pinEntered(pin);
    } else if (m_step == SecurityKeyStep::SelectAccount && m_accounts->currentItem()) {
        emit accountChosen(m_accounts->currentItem()->text());
    }
}
