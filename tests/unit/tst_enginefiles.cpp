// The engine's helper process and resource file are looked for in the
// engine's own order, and a missing one is named.
#include "startup/enginefiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace
{
void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        QFAIL(qPrintable(f.errorString()));
}
} // namespace

class TestEngineFiles : public QObject
{
    Q_OBJECT
private slots:
    void search_data();
    void search();
    void thisInstallationIsComplete();
};

void TestEngineFiles::search_data()
{
    QTest::addColumn<QStringList>("present"); // relative to a temporary root
    QTest::addColumn<QString>("processOverride");
    QTest::addColumn<QString>("resourcesOverride");
    QTest::addColumn<QString>("missing");
    const QString pak = "data/resources/qtwebengine_resources.pak";
    QTest::newRow("installed") << QStringList{"libexec/QtWebEngineProcess", pak} << ""
                               << ""
                               << "";
    QTest::newRow("helper beside the executable")
        << QStringList{"app/QtWebEngineProcess", "app/qtwebengine_resources.pak"} << ""
        << ""
        << "";
    QTest::newRow("helper in the binaries folder")
        << QStringList{"bin/QtWebEngineProcess", pak} << ""
        << ""
        << "";
    QTest::newRow("no helper") << QStringList{pak} << ""
                               << ""
                               << "QtWebEngineProcess";
    QTest::newRow("override to a missing helper, even with one installed")
        << QStringList{"libexec/QtWebEngineProcess", pak} << "nowhere/QtWebEngineProcess"
        << ""
        << "QtWebEngineProcess";
    QTest::newRow("override to a present helper")
        << QStringList{"custom/helper", pak} << "custom/helper"
        << ""
        << "";
    QTest::newRow("no resources") << QStringList{"libexec/QtWebEngineProcess"} << ""
                                  << ""
                                  << "qtwebengine_resources.pak";
    QTest::newRow("resources from their override")
        << QStringList{"libexec/QtWebEngineProcess", "res/qtwebengine_resources.pak"} << ""
        << "res"
        << "";
    QTest::newRow("a folder is no helper") << QStringList{"libexec/QtWebEngineProcess/x", pak} << ""
                                           << ""
                                           << "QtWebEngineProcess";
}

void TestEngineFiles::search()
{
    QFETCH(QStringList, present);
    QFETCH(QString, processOverride);
    QFETCH(QString, resourcesOverride);
    QFETCH(QString, missing);
    QTemporaryDir root;
    for (const QString &p : present)
        touch(root.filePath(p));
    EngineSearch s;
    s.processOverride = processOverride.isEmpty() ? QString() : root.filePath(processOverride);
    s.resourcesOverride =
        resourcesOverride.isEmpty() ? QString() : root.filePath(resourcesOverride);
    s.libraryExecutablesPath = root.filePath("libexec");
    s.binariesPath = root.filePath("bin");
    s.dataPath = root.filePath("data");
    s.applicationDirPath = root.filePath("app");
    const EngineFileProblem problem = findMissingEngineFile(s);
    QCOMPARE(problem.fileName, missing);
    QCOMPARE(problem.searched.isEmpty(), missing.isEmpty());
    if (!processOverride.isEmpty() && missing == "QtWebEngineProcess")
        QCOMPARE(problem.searched, QStringList{s.processOverride});
}

void TestEngineFiles::thisInstallationIsComplete()
{
    qunsetenv("QTWEBENGINEPROCESS_PATH");
    qunsetenv("QTWEBENGINE_RESOURCES_PATH");
    QCOMPARE(findMissingEngineFile(currentEngineSearch()).fileName, QString());
}

QTEST_GUILESS_MAIN(TestEngineFiles)
#include "tst_enginefiles.moc"
