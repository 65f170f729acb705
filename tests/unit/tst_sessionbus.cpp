// Whether the client is given a session bus, and what it makes of having none.
#include "startup/sessionbus.h"

#include <QTest>

class TestSessionBus : public QObject
{
    Q_OBJECT
private slots:
    void given_data();
    void given();
    void refused();
};

void TestSessionBus::given_data()
{
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<bool>("userBusSocket");
    QTest::addColumn<bool>("given");
    QTest::newRow("address") << QByteArray("unix:path=/run/user/1000/bus") << false << true;
    QTest::newRow("address and socket") << QByteArray("unix:path=/tmp/b") << true << true;
    QTest::newRow("socket alone") << QByteArray() << true << true;
    QTest::newRow("neither") << QByteArray() << false << false;
    // libdbus launches a bus for an empty address as for none.
    QTest::newRow("empty address") << QByteArray("") << false << false;
}

void TestSessionBus::given()
{
    QFETCH(QByteArray, address);
    QFETCH(bool, userBusSocket);
    QFETCH(bool, given);
    QCOMPARE(sessionBusGiven(address, userBusSocket), given);
}

void TestSessionBus::refused()
{
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/user/1000/bus");
    QVERIFY(hasSessionBus());
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    QVERIFY(hasSessionBus()); // the runtime folder's, if any
    qputenv("DBUS_SESSION_BUS_ADDRESS", NoSessionBusAddress);
    QVERIFY(!hasSessionBus());
}

QTEST_GUILESS_MAIN(TestSessionBus)
#include "tst_sessionbus.moc"
