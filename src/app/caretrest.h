#pragma once

#include "caretblink.h"

#include <QObject>
#include <QTimer>

// The text caret stops blinking, shown, after the desktop's blink timeout
// without a key or a click, and blinks again with the next one, as GTK
// programs do; a desktop that turns blinking off has a steady caret from the
// start. It works through the application's cursor flash time: Qt's own text
// fields follow it at once, and a page takes the value it has when the page
// is made (Qt WebEngine reads it then only), so make this before the first
// page. While the caret blinks one single-shot timer runs; at rest nothing.
class CaretRest : public QObject
{
    Q_OBJECT
public:
    explicit CaretRest(const CaretBlink &blink, QObject *parent = nullptr);
    ~CaretRest() override;

    bool resting() const { return m_resting; }

    // Wakes the caret as a key does: call before a page is made, which would
    // otherwise take the rest's steady caret for good (a pop-up that a page's
    // script opens while the caret rests).
    static void wakeForNewPage();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void wake();
    void rest();

    int m_flashTime;
    bool m_resting = false;
    QTimer m_timeout;
    static CaretRest *s_current;
};

// The desktop's caret blink: XSETTINGS where a settings manager runs.
CaretBlink desktopCaretBlink();
