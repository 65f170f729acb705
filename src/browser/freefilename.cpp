#include "freefilename.h"

#include <QStringList>

namespace
{
// Where the extension begins, as Chromium splits a file name: a compression
// suffix after a short inner extension takes that one along.
qsizetype extensionStart(const QString &name)
{
    const qsizetype last = name.lastIndexOf(QLatin1Char('.'));
    if (last <= 0)
        return name.size();
    const qsizetype inner = name.lastIndexOf(QLatin1Char('.'), last - 1);
    if (inner <= 0)
        return last;
    if (name.mid(inner + 1).compare(QLatin1String("user.js"), Qt::CaseInsensitive) == 0)
        return inner;
    static const QStringList compressions{QStringLiteral("gz"), QStringLiteral("xz"),
                                          QStringLiteral("bz2"), QStringLiteral("z"),
                                          QStringLiteral("bz")};
    const qsizetype innerLength = last - inner - 1;
    if (compressions.contains(name.mid(last + 1), Qt::CaseInsensitive) && innerLength >= 1 &&
        innerLength <= 4)
        return inner;
    return last;
}
} // namespace

QString freeFileName(const QString &fileName, const std::function<bool(const QString &)> &taken)
{
    if (!taken(fileName))
        return fileName;
    const qsizetype split = extensionStart(fileName);
    const QString stem = fileName.left(split);
    const QString extension = fileName.mid(split);
    // A folder holds finitely many names: one is free.
    for (int n = 1;; ++n) {
        const QString candidate =
            QStringLiteral("%1 (%2)%3").arg(stem, QString::number(n), extension);
        if (!taken(candidate))
            return candidate;
    }
}
