// A session end that comes while start-up shows the ordinary error box, in
// that box's own loop before the main loop runs, still ends the client.
// Apart from the other window tests: once ended, the application stays so.
#include "app/application.h"
#include "app/errorboxes.h"
#include "app/errors.h"
#include "app/sessionend.h"
#include "startup/engineenvironment.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <csignal>

class TestStartupEnd : public QObject
{
    Q_OBJECT
private slots:
    void sessionEndInStartupErrorBoxIsKept();
};

void TestStartupEnd::sessionEndInStartupErrorBoxIsKept()
{
    SessionEnd sessionEnd;
    connect(&sessionEnd, &SessionEnd::ended, &TApplication::Terminate);

    // The end arrives once the box is up; the box is left open.
    QString boxText;
    QTimer::singleShot(300, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            boxText = box->text();
        ::raise(SIGTERM);
    });
    // What the window's creation handler raises is shown in the ordinary box.
    try {
        throw Exception("Creation failed");
    } catch (...) {
        showHandlerError(std::current_exception());
    }
    QCOMPARE(boxText, QString("Creation failed."));
    QCOMPARE(QApplication::activeModalWidget(), nullptr); // the box is gone
    QVERIFY(TApplication::Terminated());

    // The main loop that start-up runs next ends at once rather than waiting
    // for an end that will not come again.
    QTimer::singleShot(5000, [] { QCoreApplication::exit(99); });
    QCOMPARE(TApplication::Run(), 0);
}

int main(int argc, char *argv[])
{
    prepareEngineEnvironment();
    TApplication app(argc, argv);
    TestStartupEnd test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startupend.moc"
