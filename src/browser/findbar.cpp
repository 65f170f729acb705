#include "findbar.h"

#include "app/errorboxes.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QWebEngineFindTextResult>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace
{
constexpr int BarWidth = 320;
constexpr int Margin = 8; // from the view's top and right edges
} // namespace

FindBar::FindBar(QWebEngineView *view, QWidget *window)
    : QFrame(window), m_view(view), m_text(new QLineEdit(this)), m_count(new QLabel(this))
{
    setObjectName(QStringLiteral("FindBar"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setFixedWidth(BarWidth);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 3, 3, 3);
    m_text->setAccessibleName(tr("Find in page"));
    m_count->setAccessibleDescription(tr("Matches"));
    auto *closeButton = new QToolButton(this);
    closeButton->setText(QStringLiteral("x"));
    closeButton->setAccessibleName(tr("Close find bar"));
    closeButton->setAutoRaise(true);
    closeButton->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_count);
    layout->addWidget(closeButton);
    hide();

    connect(m_text, &QLineEdit::textEdited, this, [this] { guarded([&] { find(false); }); });
    connect(closeButton, &QToolButton::clicked, this, [this] { guarded([&] { dismiss(); }); });
    connect(
        view->page(), &QWebEnginePage::findTextFinished, this,
        [this](const QWebEngineFindTextResult &result) { guarded([&] { showResult(result); }); });
    // A new document has nothing of the old matches.
    connect(view->page(), &QWebEnginePage::loadStarted, this, [this] { m_count->clear(); });
    m_text->installEventFilter(this);
    view->installEventFilter(this);
}

QString FindBar::countText(int activeMatch, int matches)
{
    return tr("%1 of %2").arg(matches > 0 ? activeMatch : 0).arg(matches);
}

void FindBar::open()
{
    if (isVisible() && m_text->hasFocus() && !m_text->text().isEmpty()) {
        find(false);
        return;
    }
    place();
    show();
    raise();
    m_text->setFocus();
    m_text->selectAll();
    if (!m_text->text().isEmpty())
        find(false);
}

void FindBar::findNext(bool backward)
{
    if (!isVisible() || m_text->text().isEmpty()) {
        open();
        return;
    }
    find(backward);
}

void FindBar::dismiss()
{
    if (!isVisible())
        return;
    hide();
    m_count->clear();
    // An empty search ends the find and takes its highlights away.
    m_view->page()->findText(QString());
    m_view->setFocus();
}

void FindBar::find(bool backward)
{
    const QString text = m_text->text();
    if (text.isEmpty()) {
        m_count->clear();
        m_view->page()->findText(QString());
        return;
    }
    m_view->page()->findText(text,
                             backward ? QWebEnginePage::FindBackward : QWebEnginePage::FindFlags());
}

void FindBar::showResult(const QWebEngineFindTextResult &result)
{
    if (!isVisible() || m_text->text().isEmpty())
        return;
    m_count->setText(countText(result.activeMatch(), result.numberOfMatches()));
}

void FindBar::place()
{
    const QRect view = m_view->geometry();
    adjustSize();
    move(view.right() + 1 - Margin - width(), view.top() + Margin);
}

bool FindBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        if (isVisible())
            place();
    } else if (watched == m_text && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool shift = key->modifiers() & Qt::ShiftModifier;
        switch (key->key()) {
        case Qt::Key_Escape:
            dismiss();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_F3:
            find(shift);
            return true;
        default:
            break;
        }
    }
    return QFrame::eventFilter(watched, event);
}
