// What a page's dialogs say of who asks (and of leaving or reloading), when
// a page's box offers to stop its dialogs, which confirm is the engine's
// leave prompt, and the filters of an upload's file dialog.
#include "browser/dialogtext.h"
#include "browser/filedialogs.h"

#include <QTest>

class TestPageDialogText : public QObject
{
    Q_OBJECT
private slots:
    void asker_data();
    void asker();
    void stopOffer_data();
    void stopOffer();
    void leavePrompt();
    void uploadFilters_data();
    void uploadFilters();
    void wildcardsAndStartFolder();
};

void TestPageDialogText::asker_data()
{
    QTest::addColumn<QUrl>("origin");
    QTest::addColumn<QString>("title");
    QTest::newRow("host and port") << QUrl("http://127.0.0.1:8080/") << "127.0.0.1:8080 says";
    QTest::newRow("scheme's own port left out")
        << QUrl("https://app.example.com/") << "app.example.com says";
    QTest::newRow("IPv6 in brackets") << QUrl("http://[::1]:631/") << "[::1]:631 says";
    // A user name in the origin is not the asker's to show.
    QTest::newRow("user info dropped") << QUrl("http://me:secret@host.test/") << "host.test says";
    QTest::newRow("no host") << QUrl("data:text/html,x") << "This page says";
    QTest::newRow("empty") << QUrl() << "This page says";
}

void TestPageDialogText::asker()
{
    QFETCH(QUrl, origin);
    QFETCH(QString, title);
    QCOMPARE(dialogTitle(origin), title);
    QCOMPARE(leaveTitle(origin), "Leave " + title.chopped(5) + "?");
    QCOMPARE(reloadTitle(origin), "Reload " + title.chopped(5) + "?");
}

void TestPageDialogText::stopOffer_data()
{
    QTest::addColumn<bool>("shownBefore");
    QTest::addColumn<qint64>("since");
    QTest::addColumn<bool>("offered");
    QTest::newRow("the first dialog") << false << qint64(-1) << false;
    QTest::newRow("right after the last") << true << qint64(0) << true;
    QTest::newRow("just within") << true << qint64(RepeatedDialogMs - 1) << true;
    QTest::newRow("long after") << true << qint64(RepeatedDialogMs) << false;
}

void TestPageDialogText::stopOffer()
{
    QFETCH(bool, shownBefore);
    QFETCH(qint64, since);
    QFETCH(bool, offered);
    QCOMPARE(offersToStopDialogs(shownBefore, since), offered);
}

void TestPageDialogText::leavePrompt()
{
    QVERIFY(isLeavePrompt(QStringLiteral(
        "Are you sure you want to leave this page? Changes that you made may not be saved.")));
    QVERIFY(!isLeavePrompt(QStringLiteral("Are you sure you want to leave this page?")));
    QVERIFY(!isLeavePrompt(QString()));
}

void TestPageDialogText::uploadFilters_data()
{
    QTest::addColumn<QStringList>("accepted");
    QTest::addColumn<QStringList>("filters");
    QTest::newRow("anything") << QStringList() << QStringList();
    QTest::newRow("extensions, in any case, once each")
        << QStringList{".CSV", ".txt", ".csv"}
        << QStringList{"Accepted files (*.csv *.txt)", "All files (*)"};
    QTest::newRow("a MIME type") << QStringList{"application/pdf"}
                                 << QStringList{"Accepted files (*.pdf)", "All files (*)"};
    QTest::newRow("unknown type and a bare dot alone")
        << QStringList{"x-nothing/none", "."} << QStringList();
}

void TestPageDialogText::uploadFilters()
{
    QFETCH(QStringList, accepted);
    QFETCH(QStringList, filters);
    QCOMPARE(uploadNameFilters(accepted), filters);
}

void TestPageDialogText::wildcardsAndStartFolder()
{
    // A wildcard type takes every type of its group.
    const QStringList images = uploadNameFilters({"image/*"});
    QCOMPARE(images.size(), 2);
    QVERIFY(images.first().contains("*.png"));
    QVERIFY(images.first().contains("*.jpg"));
    QVERIFY(!images.first().contains("*.pdf"));

    QCOMPARE(::startFolder(QString(), "/home/u"), QString("/home/u"));
    QCOMPARE(::startFolder("/home/u/reports", "/home/u"), QString("/home/u/reports"));
}

QTEST_GUILESS_MAIN(TestPageDialogText)
#include "tst_pagedialogtext.moc"
