#include "keycommands.h"

#include <QCoreApplication>
#include <QString>

#include <array>
#include <cmath>

namespace
{
constexpr std::array<qreal, 17> ZoomSteps{0.25, 1.0 / 3, 0.5,  2.0 / 3, 0.75, 0.8, 0.9, 1.0, 1.1,
                                          1.25, 1.5,     1.75, 2.0,     2.5,  3.0, 4.0, 5.0};
} // namespace

KeyCommand keyCommand(int key, Qt::KeyboardModifiers modifiers)
{
    // The keypad's flag and Shift (which types + and = on many layouts) do
    // not change what the zoom keys mean.
    const Qt::KeyboardModifiers held = modifiers & ~Qt::KeypadModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    switch (key) {
    case Qt::Key_F5:
        if (held == Qt::NoModifier)
            return KeyCommand::Reload;
        if (held == ctrl)
            return KeyCommand::ReloadBypassingCache;
        break;
    case Qt::Key_R:
        if (held == ctrl)
            return KeyCommand::Reload;
        if (held == (ctrl | Qt::ShiftModifier))
            return KeyCommand::ReloadBypassingCache;
        break;
    case Qt::Key_Left:
        if (held == Qt::AltModifier)
            return KeyCommand::Back;
        break;
    case Qt::Key_Right:
        if (held == Qt::AltModifier)
            return KeyCommand::Forward;
        break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        if ((held & ~Qt::ShiftModifier) == ctrl)
            return KeyCommand::ZoomIn;
        break;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
        if ((held & ~Qt::ShiftModifier) == ctrl)
            return KeyCommand::ZoomOut;
        break;
    case Qt::Key_0:
        if (held == ctrl)
            return KeyCommand::ZoomReset;
        break;
    case Qt::Key_F:
        if (held == ctrl)
            return KeyCommand::Find;
        break;
    case Qt::Key_F3:
        if (held == Qt::NoModifier)
            return KeyCommand::FindNext;
        if (held == Qt::ShiftModifier)
            return KeyCommand::FindPrevious;
        break;
    case Qt::Key_P:
        if (held == ctrl)
            return KeyCommand::Print;
        break;
    default:
        break;
    }
    return KeyCommand::None;
}

qreal nextZoomFactor(qreal current, int direction)
{
    // A factor between two steps (set by Ctrl+wheel, say) goes to the next
    // step beyond it.
    constexpr qreal Near = 0.001;
    if (direction > 0) {
        for (qreal step : ZoomSteps)
            if (step > current + Near)
                return step;
        return ZoomSteps.back();
    }
    for (auto it = ZoomSteps.rbegin(); it != ZoomSteps.rend(); ++it)
        if (*it < current - Near)
            return *it;
    return ZoomSteps.front();
}

QString zoomText(qreal factor)
{
    return QCoreApplication::translate("BrowserKeys", "%1 %").arg(std::lround(factor * 100));
}
