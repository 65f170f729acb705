#pragma once

#include "captureaccess.h"

#include <QDialog>

class QAbstractItemModel;
class QListWidget;
class QUrl;

// The box that asks whether origin may capture: titled with the question,
// which names the host, a line on what the answer holds for or what is
// shared, and Allow and Block (Block the default, as Return and Escape). For
// a screen where the engine offers them, the screens and windows to choose
// from, each with its picture where the engine gives one, else its name; the
// first screen chosen. It holds nothing but its own window: whoever shows it
// reads allowed() and chosen() once it has finished.
class CaptureBox : public QDialog
{
    Q_OBJECT
public:
    // screens and windows: the engine's lists of sources, or none.
    CaptureBox(QWidget *parent, const QUrl &origin, Capture what,
               QAbstractItemModel *screens = nullptr, QAbstractItemModel *windows = nullptr);

    bool allowed() const { return result() == QDialog::Accepted; }
    // Whether Allow or Block was pressed, rather than the box closed.
    bool answered() const { return m_answered; }
    // The chosen source: a row of the screens' list (window false) or of the
    // windows' list; row -1 for none.
    struct Source {
        bool window = false;
        int row = -1;
    };
    Source chosen() const;

private:
    void fill();

    QAbstractItemModel *m_screens;
    QAbstractItemModel *m_windows;
    QListWidget *m_list = nullptr;
    bool m_answered = false;
};
