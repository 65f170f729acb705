/*
 * Asks the user about one capture request and, for a screen, lets them pick from the engine's
 * lists of screens and windows. The constructor builds the box and connects the models' change
 * signals to fill(), which rebuilds one joint list from both. Each item carries the list and row
 * it came from, and chosen() reads them back.
 */
#include "capturebox.h"

#include "capturetext.h"

#include <QAbstractItemModel>
#include <QDialogButtonBox>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace
{
// Both models share one list widget, so an item's place in it is not its row in its model; these
// roles store where it came from.
constexpr int SourceRole = Qt::UserRole;
constexpr int RowRole = Qt::UserRole + 1;

// The picture the engine gives a source, in whatever form it takes.
QIcon sourcePicture(const QVariant &decoration)
{
    // A value that converts but yields a null picture falls through to the next form. If none
    // fits, the icon is empty and the item shows its name alone.
    if (decoration.canConvert<QIcon>() && !decoration.value<QIcon>().isNull())
        return decoration.value<QIcon>();
    if (decoration.canConvert<QImage>() && !decoration.value<QImage>().isNull())
        return QIcon(QPixmap::fromImage(decoration.value<QImage>()));
    if (decoration.canConvert<QPixmap>() && !decoration.value<QPixmap>().isNull())
        return QIcon(decoration.value<QPixmap>());
    return {};
}
} // namespace

CaptureBox::CaptureBox(QWidget *parent, const QUrl &origin, Capture what,
                       QAbstractItemModel *screens, QAbstractItemModel *windows)
    : QDialog(parent), m_screens(screens), m_windows(windows)
{
    // Page-modal, as the page's own boxes: the caption strip and its "x" stay live.
    setWindowModality(Qt::NonModal);
    // The minimum width is one and a half times the question's, held between 420 and 900: a
    // question 400 wide gives 600, one 700 wide would give 1050 and is cut to 900.
    const QString question = captureQuestion(origin, what);
    // The title, with its host, kept whole where the screen allows.
    setMinimumWidth(
        std::min(900, std::max(420, fontMetrics().horizontalAdvance(question) * 3 / 2)));
    setWindowTitle(question);
    auto *layout = new QVBoxLayout(this);
    auto *text = new QLabel(question + u'\n' + captureDetail(what, screens || windows), this);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *allow = buttons->addButton(tr("&Allow"), QDialogButtonBox::AcceptRole);
    QPushButton *block = buttons->addButton(tr("&Block"), QDialogButtonBox::RejectRole);
    // Without either list m_list stays null, chosen() returns row -1 and Allow is enabled from the
    // start.
    if (screens || windows) {
        m_list = new QListWidget(this);
        m_list->setIconSize(QSize(160, 90));
        m_list->setAccessibleName(question);
        layout->addWidget(m_list);
        fill();
        // The sources can change while the box is open. Allow is tied to there being a current
        // row, so it goes grey when the last source disappears and comes back with the next one.
        const auto refill = [this, allow] {
            fill();
            allow->setEnabled(m_list->currentRow() >= 0);
        };
        for (QAbstractItemModel *model : {screens, windows}) {
            if (!model)
                continue;
            connect(model, &QAbstractItemModel::modelReset, this, refill);
            connect(model, &QAbstractItemModel::rowsInserted, this, refill);
            connect(model, &QAbstractItemModel::rowsRemoved, this, refill);
            connect(model, &QAbstractItemModel::dataChanged, this, refill);
        }
        allow->setEnabled(m_list->currentRow() >= 0);
    }
    // Nothing is shared by a stray Return.
    allow->setAutoDefault(false);
    // An auto-default button becomes the dialog's default when it gets the focus. With that off
    // for Allow, Block stays the default wherever the focus goes.
    block->setDefault(true);
    block->setFocus();
    // The button box emits clicked() before accepted() or rejected(), so the flag is already set
    // when the dialog finishes. Escape and closing the window do not pass through here.
    connect(buttons, &QDialogButtonBox::clicked, this, [this] { m_answered = true; });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void CaptureBox::fill()
{
    // Read before clear(), which takes the current item away.
    const Source before = chosen();
    m_list->clear();
    for (QAbstractItemModel *model : {m_screens, m_windows}) {
        if (!model)
            continue;
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            auto *item =
                new QListWidgetItem(sourcePicture(model->data(index, Qt::DecorationRole)),
                                    model->data(index, Qt::DisplayRole).toString(), m_list);
            item->setData(SourceRole, model == m_windows);
            item->setData(RowRole, row);
            if (before.row == row && before.window == (model == m_windows))
                m_list->setCurrentItem(item);
        }
    }
    // Reached with no current row on the first fill, or when the earlier row is gone. Screens are
    // added first, so this picks the first screen, or the first window where there are no screens.
    if (m_list->currentRow() < 0 && m_list->count() > 0)
        m_list->setCurrentRow(0);
}

CaptureBox::Source CaptureBox::chosen() const
{
    const QListWidgetItem *item = m_list ? m_list->currentItem() : nullptr;
    if (!item)
        return {};
    // The third entry of the windows' list comes back as window true, row 2.
    return {item->data(SourceRole).toBool(), item->data(RowRole).toInt()};
}
