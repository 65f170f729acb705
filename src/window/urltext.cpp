#include "urltext.h"

namespace
{
bool isC0ControlOrSpace(QChar c)
{
    return c.unicode() <= 0x20;
}
bool isTabOrNewline(QChar c)
{
    return c == u'\t' || c == u'\n' || c == u'\r';
}
} // namespace

QUrl urlFromText(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isC0ControlOrSpace(text.at(begin)))
        ++begin;
    while (end > begin && isC0ControlOrSpace(text.at(end - 1)))
        --end;
    QString cleaned;
    cleaned.reserve(end - begin);
    for (qsizetype i = begin; i < end; ++i)
        if (!isTabOrNewline(text.at(i)))
            cleaned.append(text.at(i));
    return QUrl(cleaned, QUrl::TolerantMode);
}
