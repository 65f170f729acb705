#pragma once

#include "permissions/captureaccess.h"

#include <QWidget>

// The caption strip's sign that a page holds the camera, the microphone or a
// screen: a drawn picture of each, white on the strip, named for assistive
// technology ("Camera and microphone in use", "Screen shared"). Hidden while
// nothing is held.
class CaptureSign : public QWidget
{
    Q_OBJECT
public:
    explicit CaptureSign(QWidget *parent);

    void setInUse(const CaptureInUse &inUse);
    const CaptureInUse &inUse() const { return m_inUse; }
    // How many pictures it shows.
    int glyphs() const;

signals:
    // Its size changed: the window lays it out again.
    void changed();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    CaptureInUse m_inUse;
};
