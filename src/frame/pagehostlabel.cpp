#include "pagehostlabel.h"

#include <QFontMetrics>

PageHostLabel::PageHostLabel(QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("PageHost"));
    setTextFormat(Qt::PlainText); // a host, never markup
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    setPalette(palette);
    hide();
}

void PageHostLabel::show(const PageHostText &text)
{
    m_text = text;
    setAccessibleName(text.accessibleName);
    fit();
    setVisible(!text.shown.isEmpty());
}

void PageHostLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    fit();
}

void PageHostLabel::fit()
{
    setText(fittedPageHost(m_text, fontMetrics(), contentsRect().width()));
}

QString fittedPageHost(const PageHostText &text, const QFontMetrics &metrics, int width)
{
    if (metrics.horizontalAdvance(text.shown) <= width)
        return text.shown;
    const int prefixWidth = metrics.horizontalAdvance(text.prefix);
    const int ellipsis = metrics.horizontalAdvance(QChar(0x2026));
    if (prefixWidth + ellipsis >= width)
        return metrics.elidedText(text.shown, Qt::ElideRight, width);
    return text.prefix + metrics.elidedText(text.host, Qt::ElideLeft, width - prefixWidth);
}
