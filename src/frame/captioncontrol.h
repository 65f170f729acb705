#pragma once

#include <QLabel>

// A mark or picture of the caption strip. It takes every press, so that none
// reaches the window's background and starts a move, and reports a click: a
// press and a release of the left button inside it. A double-click is one
// click.
class CaptionControl : public QLabel
{
    Q_OBJECT
public:
    using QLabel::QLabel;

    // A click by other means than the mouse: an assistive technology's press.
    void click() { emit clicked(); }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    bool m_leftPressed = false;
};
