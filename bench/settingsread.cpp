// How long reading settings.ini takes for large and hostile files: the time
// the read adds to start-up. Writes its files to a temporary folder.
#include "settings/settings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{
struct Case {
    const char *name;
    QByteArray content;
};

double medianMs(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = 5;
    const QByteArray key = "\n[Browser]\nDefaultURL=http://127.0.0.1/ok\nEnableRightClick=1\n";
    QByteArray garbage(100 << 20, '\0');
    for (int i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 2654435761u) >> 24);
    const std::vector<Case> cases = {
        {"small file", key},
        {"100 MB of short lines, key last", QByteArray(100 << 20, '\n') + key},
        {"one 100 MB line, key after", QByteArray(100 << 20, 'a') + key},
        {"100 MB of binary garbage", garbage},
        {"100 MB UTF-16, key last", QByteArray("\xff\xfe") + QByteArray(100 << 20, '\0')},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    QTextStream out(stdout);
    out << "| settings.ini | median read (ms) | min (ms) | max (ms) |\n|---|---:|---:|---:|\n";
    for (const Case &c : cases) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path),
                         qPrintable(f.errorString()));
            return 1;
        }
        f.write(c.content);
        f.close();
        std::vector<double> times;
        for (int i = 0; i < runs; ++i) {
            QElapsedTimer t;
            t.start();
            readSettingsFrom(path);
            times.push_back(t.nsecsElapsed() / 1e6);
        }
        out << "| " << c.name << " | " << QString::number(medianMs(times), 'f', 1) << " | "
            << QString::number(*std::min_element(times.begin(), times.end()), 'f', 1) << " | "
            << QString::number(*std::max_element(times.begin(), times.end()), 'f', 1) << " |\n";
    }
    return 0;
}
