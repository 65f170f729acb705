#include "sharppicture.h"

#include <QEvent>
#include <QLabel>

namespace
{
// Lives as the label's child and watches the label's events.
class RatioWatch : public QObject
{
public:
    RatioWatch(QLabel *label, CaptionPicture kind) : QObject(label), m_label(label), m_kind(kind)
    {
        label->installEventFilter(this);
        redraw();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        // Sent down the widget tree once the window has moved to another
        // screen; a window shown first on a screen other than the primary
        // one gets its ratio when it is shown.
        case QEvent::ScreenChangeInternal:
        case QEvent::Show:
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
        // The screen's own scale changed.
        case QEvent::DevicePixelRatioChange:
#endif
            redraw();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void redraw()
    {
        const qreal ratio = m_label->devicePixelRatio();
        if (ratio == m_ratio)
            return;
        m_ratio = ratio;
        m_label->setPixmap(captionPicture(m_kind, ratio));
    }

    QLabel *m_label;
    CaptionPicture m_kind;
    qreal m_ratio = 0;
};
} // namespace

void showSharpPicture(QLabel *label, CaptionPicture kind)
{
    new RatioWatch(label, kind);
}
