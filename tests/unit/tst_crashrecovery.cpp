// When a page keeps dying, the client stops reloading it.
#include "browser/crashrecovery.h"

#include <QTest>

class TestCrashRecovery : public QObject
{
    Q_OBJECT
private slots:
    void answers_data();
    void answers();
    void stoppedPageOffersTheUrl_data();
    void stoppedPageOffersTheUrl();
};

void TestCrashRecovery::answers_data()
{
    QTest::addColumn<QList<qint64>>("times"); // seconds
    QTest::addColumn<QList<int>>("stops");    // 1 where the built-in page shows
    QTest::newRow("one") << QList<qint64>{0} << QList<int>{0};
    QTest::newRow("three in a minute") << QList<qint64>{0, 10, 20} << QList<int>{0, 0, 1};
    QTest::newRow("three spread over more") << QList<qint64>{0, 30, 60} << QList<int>{0, 0, 0};
    QTest::newRow("just inside the minute") << QList<qint64>{0, 1, 59} << QList<int>{0, 0, 1};
    QTest::newRow("a fourth soon after stays stopped")
        << QList<qint64>{0, 1, 2, 3} << QList<int>{0, 0, 1, 1};
    QTest::newRow("old deaths forgotten")
        << QList<qint64>{0, 1, 100, 101} << QList<int>{0, 0, 0, 0};
}

void TestCrashRecovery::answers()
{
    QFETCH(QList<qint64>, times);
    QFETCH(QList<int>, stops);
    QList<qint64> deaths;
    for (int i = 0; i < times.size(); ++i) {
        const bool stop = answerToCrash(deaths, times[i] * 1000) == CrashAnswer::ShowStoppedPage;
        QCOMPARE(stop, stops[i] == 1);
        QVERIFY(deaths.size() <= times.size());
    }
}

void TestCrashRecovery::stoppedPageOffersTheUrl_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("href");
    QTest::newRow("web page") << "https://a.test/p?x=1&y=2"
                              << "href=\"https://a.test/p?x=1&amp;y=2\"";
    QTest::newRow("quote escaped") << "http://a.test/\"><script>"
                                   << "href=\"http://a.test/&quot;&gt;&lt;script&gt;\"";
    QTest::newRow("script address dropped") << "javascript:alert(1)"
                                            << "href=\"\"";
}

void TestCrashRecovery::stoppedPageOffersTheUrl()
{
    QFETCH(QString, url);
    QFETCH(QString, href);
    const QString html = stoppedPageHtml(url);
    QVERIFY(html.contains("This page stopped working"));
    QVERIFY2(html.contains(href), qPrintable(html));
    QVERIFY(!html.contains("<script>"));
}

QTEST_GUILESS_MAIN(TestCrashRecovery)
#include "tst_crashrecovery.moc"
