// Which failed loads are tried again by themselves, after what pauses, and
// what ends the trying.
#include "browser/retrypolicy.h"

#include <QTest>

class TestRetryPolicy : public QObject
{
    Q_OBJECT
private slots:
    void networkFailures_data();
    void networkFailures();
    void pauses_data();
    void pauses();
    void policy_data();
    void policy();
};

void TestRetryPolicy::networkFailures_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("retried");
    QTest::newRow("connection refused") << -102 << true;
    QTest::newRow("connection reset") << -101 << true;
    QTest::newRow("connection closed") << -100 << true;
    QTest::newRow("connection timed out") << -118 << true;
    QTest::newRow("name not resolved") << -105 << true;
    QTest::newRow("internet disconnected") << -106 << true;
    QTest::newRow("address unreachable") << -109 << true;
    QTest::newRow("network changed") << -21 << true;
    QTest::newRow("taken and closed unanswered") << -324 << true;
    QTest::newRow("DNS timed out") << -803 << true;
    QTest::newRow("succeeded") << 0 << false;
    QTest::newRow("aborted by the user") << -3 << false;
    QTest::newRow("blocked by the client") << -20 << false;
    QTest::newRow("generic failure") << -2 << false;
    QTest::newRow("TLS protocol error") << -107 << false;
    QTest::newRow("certificate authority invalid") << -202 << false;
    QTest::newRow("unsafe port") << -312 << false;
    QTest::newRow("HTTP 503 is an answer") << 503 << false;
    QTest::newRow("HTTP 404") << 404 << false;
    QTest::newRow("HTTP 500") << 500 << false;
}

void TestRetryPolicy::networkFailures()
{
    QFETCH(int, code);
    QFETCH(bool, retried);
    QCOMPARE(isNetworkFailure(code), retried);
}

void TestRetryPolicy::pauses_data()
{
    QTest::addColumn<int>("failures");
    QTest::addColumn<int>("pauseMs");
    QTest::newRow("first") << 1 << 3000;
    QTest::newRow("second") << 2 << 6000;
    QTest::newRow("third") << 3 << 12000;
    QTest::newRow("fifth") << 5 << 48000;
    QTest::newRow("sixth reaches the minute") << 6 << 60000;
    QTest::newRow("many stay at the minute") << 40 << 60000;
    QTest::newRow("no end") << 2147483647 << 60000;
}

void TestRetryPolicy::pauses()
{
    QFETCH(int, failures);
    QFETCH(int, pauseMs);
    QCOMPARE(retryPauseMs(failures), pauseMs);
}

// Each step is one event and what the policy answers to it:
//   "sent GET URL"              a top-level request for URL went out with that method
//   "start URL"                 the page began loading URL
//   "end URL CODE @T => PAUSE"  a load of URL ended with CODE at T ms; PAUSE -1: not again
//   "net @T => PAUSE"           the network is reachable again at T ms
//   "shown URL => 1|0"          URL is in view when the pause is over: try it, or not
//   "waiting => 1|0"            whether a page waits to be tried again
void TestRetryPolicy::policy_data()
{
    QTest::addColumn<QStringList>("steps");
    const QString a = "http://a.test/start";
    const QString b = "http://a.test/other";
    QTest::newRow("refused start page, tried with growing pauses, then comes")
        << QStringList{"start " + a,
                       "sent GET " + a,
                       "end " + a + " -102 @0 => 3000",
                       "shown " + a + " => 1",
                       "start " + a,
                       "sent GET " + a,
                       "end " + a + " -102 @3000 => 6000",
                       "start " + a,
                       "sent GET " + a,
                       "end " + a + " -102 @9000 => 12000",
                       "start " + a,
                       "sent GET " + a,
                       "end " + a + " 0 @21000 => -1",
                       "waiting => 0"};
    QTest::newRow("HTTP 503 is not tried again")
        << QStringList{"start " + a, "sent GET " + a, "end " + a + " 503 @0 => -1", "waiting => 0"};
    QTest::newRow("a failed POST is not repeated")
        << QStringList{"start " + a, "sent POST " + a, "end " + a + " -102 @0 => -1",
                       "waiting => 0", "net @5000 => -1"};
    QTest::newRow("no request seen, no method known: not tried")
        << QStringList{"start " + a, "end " + a + " -102 @0 => -1"};
    QTest::newRow("an attempt that goes out as POST is not repeated")
        << QStringList{"start " + a, "sent GET " + a,  "end " + a + " -102 @0 => 3000",
                       "start " + a, "sent POST " + a, "end " + a + " -102 @3000 => -1"};
    QTest::newRow("the request told before the start of its load")
        << QStringList{"sent GET " + a, "start " + a, "end " + a + " -102 @0 => 3000",
                       "sent GET " + a, "start " + a, "end " + a + " -102 @3000 => 6000"};
    QTest::newRow("a GET for another page does not make a POST repeatable") << QStringList{
        "start " + a, "sent POST " + a, "sent GET " + b, "end " + a + " -102 @0 => -1"};
    QTest::newRow("the latest request for the page counts") << QStringList{
        "sent POST " + a, "sent GET " + a, "start " + a, "end " + a + " -102 @0 => 3000"};
    QTest::newRow("navigating elsewhere ends it")
        << QStringList{"start " + a, "sent GET " + a, "end " + a + " -102 @0 => 3000",
                       "start " + b, "waiting => 0",  "shown " + b + " => 0"};
    QTest::newRow("something else in view when the pause ends: not tried")
        << QStringList{"start " + a, "sent GET " + a, "end " + a + " -102 @0 => 3000",
                       "shown " + b + " => 0", "waiting => 0"};
    QTest::newRow("the user's own Reload of the same page goes on counting")
        << QStringList{"start " + a,  "sent GET " + a, "end " + a + " -105 @0 => 3000",
                       "start " + a,  "sent GET " + a, "end " + a + " -105 @1000 => 6000",
                       "waiting => 1"};
    QTest::newRow("another page failing starts again from the first pause")
        << QStringList{"start " + a,          "sent GET " + a, "end " + a + " -102 @0 => 3000",
                       "start " + a,          "sent GET " + a, "end " + a + " -102 @3000 => 6000",
                       "start " + b,          "sent GET " + b, "end " + b + " -102 @4000 => 3000",
                       "shown " + b + " => 1"};
    QTest::newRow("stopped by the user ends it")
        << QStringList{"start " + a,  "sent GET " + a, "end " + a + " -102 @0 => 3000",
                       "start " + a,  "sent GET " + a, "end " + a + " -3 @3000 => -1",
                       "waiting => 0"};
    QTest::newRow("network back: at once, then the short pauses again")
        << QStringList{"start " + a,
                       "sent GET " + a,
                       "end " + a + " -102 @0 => 3000",
                       "start " + a,
                       "sent GET " + a,
                       "end " + a + " -102 @3000 => 6000",
                       "net @5000 => 0",
                       "start " + a,
                       "sent GET " + a,
                       "end " + a + " -102 @5100 => 3000"};
    QTest::newRow("network back right after a failure: the least gap first") << QStringList{
        "start " + a, "sent GET " + a, "end " + a + " -102 @0 => 3000", "net @400 => 600"};
    QTest::newRow("network back while an attempt is on its way: its end decides")
        << QStringList{"start " + a, "sent GET " + a, "end " + a + " -102 @0 => 3000", "start " + a,
                       "net @5000 => -1"};
    QTest::newRow("network back with nothing failed: nothing")
        << QStringList{"net @0 => -1", "start " + a, "sent GET " + a, "end " + a + " 0 @10 => -1",
                       "net @5000 => -1"};
}

void TestRetryPolicy::policy()
{
    QFETCH(QStringList, steps);
    RetryPolicy policy;
    for (const QString &step : steps) {
        const QStringList parts = step.split(" => ");
        const QStringList words = parts[0].split(' ');
        const QString &event = words[0];
        auto at = [](const QString &word) {
            return word.mid(1).toLongLong();
        };
        int answer = 0;
        if (event == "sent") {
            policy.requestSent(QUrl(words[2]), words[1].toLatin1());
            continue;
        }
        if (event == "start") {
            policy.loadStarted(QUrl(words[1]));
            continue;
        }
        if (event == "end")
            answer = policy.loadFinished(QUrl(words[1]), words[2].toInt(), at(words[3]));
        else if (event == "net")
            answer = policy.networkReachable(at(words[1]));
        else if (event == "shown")
            answer = policy.stillShowing(QUrl(words[1])) ? 1 : 0;
        else if (event == "waiting")
            answer = policy.waiting() ? 1 : 0;
        else
            QFAIL(qPrintable("unknown step " + step));
        QVERIFY2(parts.size() == 2, qPrintable(step));
        QCOMPARE(QString::number(answer) + " at " + step, parts[1] + " at " + step);
    }
}

QTEST_GUILESS_MAIN(TestRetryPolicy)
#include "tst_retrypolicy.moc"
