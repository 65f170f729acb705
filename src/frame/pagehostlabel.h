#pragma once

#include "permissions/pagehost.h"

#include <QLabel>

class QFontMetrics;

// The caption strip's word on whose page the window shows: the host of a
// page outside the service, in plain text in the desktop's font, its start
// elided where the strip is too narrow (a host's end names its site). Gone
// while the service's page shows. Presses on it move the window, as on the
// strip.
class PageHostLabel : public QLabel
{
    Q_OBJECT
public:
    explicit PageHostLabel(QWidget *parent);

    void show(const PageHostText &text);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fit();

    PageHostText m_text;
};

// text as it fits in width: the prefix whole and the host's start elided,
// or where even the prefix does not fit, the whole elided at its end.
QString fittedPageHost(const PageHostText &text, const QFontMetrics &metrics, int width);
