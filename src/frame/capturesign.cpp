#include "capturesign.h"

#include "layout.h"
#include "permissions/capturetext.h"

#include <QPainter>
#include <QPainterPath>

namespace
{
// Each picture in a 16 x 14 box, in its own coordinates.
void drawCamera(QPainter &p)
{
    p.drawRoundedRect(QRectF(0.75, 3.25, 10, 8), 1.5, 1.5);
    const QPointF lens[] = {{11.5, 6}, {15.25, 3.5}, {15.25, 11}, {11.5, 8.5}};
    p.drawPolygon(lens, 4);
}

void drawMicrophone(QPainter &p)
{
    p.drawRoundedRect(QRectF(5.25, 0.75, 5.5, 8), 2.75, 2.75);
    QPainterPath cup;
    cup.moveTo(3.5, 6);
    cup.cubicTo(3.5, 11.5, 12.5, 11.5, 12.5, 6);
    p.save();
    p.setBrush(Qt::NoBrush);
    p.drawPath(cup);
    p.restore();
    p.drawLine(QPointF(8, 10.25), QPointF(8, 13.25));
    p.drawLine(QPointF(5.5, 13.25), QPointF(10.5, 13.25));
}

void drawScreen(QPainter &p)
{
    p.save();
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.75, 0.75, 14.5, 9.5));
    p.restore();
    p.drawRect(QRectF(3, 3, 10, 5)); // what it shows, filled
    p.drawLine(QPointF(8, 10.25), QPointF(8, 13.25));
    p.drawLine(QPointF(4.5, 13.25), QPointF(11.5, 13.25));
}
} // namespace

CaptureSign::CaptureSign(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void CaptureSign::setInUse(const CaptureInUse &inUse)
{
    if (inUse == m_inUse)
        return;
    m_inUse = inUse;
    setAccessibleName(captureSignName(inUse));
    setToolTip(accessibleName());
    setVisible(inUse.any());
    emit changed();
    update();
}

int CaptureSign::glyphs() const
{
    return int(m_inUse.camera) + int(m_inUse.microphone) + int(m_inUse.screen);
}

void CaptureSign::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::white);
    int x = 0;
    for (const auto &[held, draw] :
         {std::pair{m_inUse.camera, &drawCamera}, std::pair{m_inUse.microphone, &drawMicrophone},
          std::pair{m_inUse.screen, &drawScreen}}) {
        if (!held)
            continue;
        p.save();
        p.translate(x, 0);
        draw(p);
        p.restore();
        x += CaptureGlyphSize.width() + CaptureGlyphGap;
    }
}
