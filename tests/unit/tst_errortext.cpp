// The texts of the two error boxes and what an escaped error says.
#include "app/errorboxes.h"
#include "app/errors.h"
#include "app/errortext.h"

#include <QCoreApplication>
#include <QTest>

#include <stdexcept>

class TestErrorText : public QObject
{
    Q_OBJECT
private slots:
    void fullStopRule_data();
    void fullStopRule();
    void applicationErrorLayout();
    void innermostMessage();
    void abortIsSilent();
    void osErrorText();
    void addressLiesInThisModule();
};

void TestErrorText::fullStopRule_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "Out of memory"
                            << "Out of memory.";
    QTest::newRow("full stop") << "Done."
                               << "Done.";
    QTest::newRow("exclamation") << "Stop!"
                                 << "Stop!";
    QTest::newRow("closing parenthesis") << "(x)"
                                         << "(x)";
    QTest::newRow("comma") << "a,"
                           << "a,";
    QTest::newRow("hyphen sorts before the stop") << "a-"
                                                  << "a-";
    QTest::newRow("slash sorts after") << "a/"
                                       << "a/.";
    QTest::newRow("digit") << "Code 5"
                           << "Code 5.";
    QTest::newRow("question mark") << "Why?"
                                   << "Why?.";
    QTest::newRow("colon") << "Reason:"
                           << "Reason:.";
    QTest::newRow("space") << "trailing "
                           << "trailing ";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("non-ASCII letter")
        << QString::fromUtf8("caf\xc3\xa9") << QString::fromUtf8("caf\xc3\xa9.");
}

void TestErrorText::fullStopRule()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(errorBoxText(message), shown);
}

void TestErrorText::applicationErrorLayout()
{
    QCOMPARE(applicationErrorText("EOSError", "kestrune", 0x8f66,
                                  "System Error.  Code: 2.\nNo such file"),
             QString("Exception EOSError in module kestrune at 00008F66.\n"
                     "System Error.  Code: 2.\nNo such file.\n"));
    // The start-up box appends a stop to anything not already ending in one.
    QCOMPARE(applicationErrorText("EEngineError", "kestrune", 0xABCDEF12, "Stop!"),
             QString("Exception EEngineError in module kestrune at ABCDEF12.\nStop!.\n"));
    QCOMPARE(applicationErrorText("E", "m", 0, "Ends."),
             QString("Exception E in module m at 00000000.\nEnds.\n"));
}

void TestErrorText::innermostMessage()
{
    try {
        try {
            throw EOSError(13, "inner");
        } catch (...) {
            std::throw_with_nested(std::runtime_error("outer"));
        }
    } catch (...) {
        const ErrorDescription d = describeError(std::current_exception());
        QVERIFY(d.message.startsWith("System Error.  Code: 13.\n"));
        QVERIFY(d.message.endsWith(": inner"));
        QVERIFY(!d.silent);
    }
    try {
        throw std::runtime_error("plain");
    } catch (...) {
        const ErrorDescription d = describeError(std::current_exception());
        QCOMPARE(d.message, QString("plain"));
        QCOMPARE(d.className, QString("std::runtime_error"));
    }
}

void TestErrorText::abortIsSilent()
{
    QString shown;
    setErrorBoxPresenter([&](const QString &, const QString &text) { shown = text; });
    try {
        throw EAbort();
    } catch (...) {
        QVERIFY(describeError(std::current_exception()).silent);
        showHandlerError(std::current_exception());
    }
    QVERIFY(shown.isNull());
    try {
        throw Exception("Shown");
    } catch (...) {
        showHandlerError(std::current_exception());
    }
    QCOMPARE(shown, QString("Shown."));
    setErrorBoxPresenter({});
}

void TestErrorText::osErrorText()
{
    const EOSError e(2, "QtWebEngineProcess");
    QCOMPARE(e.code(), 2);
    QCOMPARE(QString::fromUtf8(e.className()), QString("EOSError"));
    QCOMPARE(e.message(),
             QString("System Error.  Code: 2.\nNo such file or directory: QtWebEngineProcess"));
}

void TestErrorText::addressLiesInThisModule()
{
    const Exception e("here");
    const ModuleAddress where = moduleAddress(e.address());
    QCOMPARE(where.moduleName, QString("tst_errortext"));
    // Relative to the module's start, so well below any mapped address.
    QVERIFY(where.offset > 0);
    QVERIFY(where.offset < quintptr(1) << 32);
    QVERIFY(where.offset != reinterpret_cast<quintptr>(e.address()));
}

QTEST_GUILESS_MAIN(TestErrorText)
#include "tst_errortext.moc"
