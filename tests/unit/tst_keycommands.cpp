// The browser's keys and zoom steps as pure logic: which key asks for what,
// Chromium's zoom steps, and the texts shown.
#include "browser/findbar.h"
#include "browser/keycommands.h"

#include <QTest>

Q_DECLARE_METATYPE(KeyCommand)

class TestKeyCommands : public QObject
{
    Q_OBJECT
private slots:
    void commands_data();
    void commands();
    void zoomSteps_data();
    void zoomSteps();
    void texts();
};

void TestKeyCommands::commands_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<KeyCommand>("command");
    const int ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier, alt = Qt::AltModifier;
    const int keypad = Qt::KeypadModifier;
    QTest::newRow("F5") << int(Qt::Key_F5) << 0 << KeyCommand::Reload;
    QTest::newRow("Ctrl+R") << int(Qt::Key_R) << ctrl << KeyCommand::Reload;
    QTest::newRow("Ctrl+F5") << int(Qt::Key_F5) << ctrl << KeyCommand::ReloadBypassingCache;
    QTest::newRow("Ctrl+Shift+R") << int(Qt::Key_R) << (ctrl | shift)
                                  << KeyCommand::ReloadBypassingCache;
    QTest::newRow("Alt+Left") << int(Qt::Key_Left) << alt << KeyCommand::Back;
    QTest::newRow("Alt+Right") << int(Qt::Key_Right) << alt << KeyCommand::Forward;
    QTest::newRow("Ctrl+plus") << int(Qt::Key_Plus) << ctrl << KeyCommand::ZoomIn;
    QTest::newRow("Ctrl+Shift+plus (plus above equals)")
        << int(Qt::Key_Plus) << (ctrl | shift) << KeyCommand::ZoomIn;
    QTest::newRow("Ctrl+equals") << int(Qt::Key_Equal) << ctrl << KeyCommand::ZoomIn;
    QTest::newRow("Ctrl+keypad plus") << int(Qt::Key_Plus) << (ctrl | keypad) << KeyCommand::ZoomIn;
    QTest::newRow("Ctrl+minus") << int(Qt::Key_Minus) << ctrl << KeyCommand::ZoomOut;
    QTest::newRow("Ctrl+keypad minus")
        << int(Qt::Key_Minus) << (ctrl | keypad) << KeyCommand::ZoomOut;
    QTest::newRow("Ctrl+0") << int(Qt::Key_0) << ctrl << KeyCommand::ZoomReset;
    QTest::newRow("Ctrl+keypad 0") << int(Qt::Key_0) << (ctrl | keypad) << KeyCommand::ZoomReset;
    QTest::newRow("Ctrl+F") << int(Qt::Key_F) << ctrl << KeyCommand::Find;
    QTest::newRow("F3") << int(Qt::Key_F3) << 0 << KeyCommand::FindNext;
    QTest::newRow("Shift+F3") << int(Qt::Key_F3) << shift << KeyCommand::FindPrevious;
    QTest::newRow("Ctrl+P") << int(Qt::Key_P) << ctrl << KeyCommand::Print;
    // What is the page's, or nobody's.
    QTest::newRow("R alone") << int(Qt::Key_R) << 0 << KeyCommand::None;
    QTest::newRow("Left alone") << int(Qt::Key_Left) << 0 << KeyCommand::None;
    QTest::newRow("Ctrl+Left") << int(Qt::Key_Left) << ctrl << KeyCommand::None;
    QTest::newRow("Alt+F5") << int(Qt::Key_F5) << alt << KeyCommand::None;
    QTest::newRow("Ctrl+Alt+plus") << int(Qt::Key_Plus) << (ctrl | alt) << KeyCommand::None;
    QTest::newRow("Ctrl+Shift+0") << int(Qt::Key_0) << (ctrl | shift) << KeyCommand::None;
    QTest::newRow("Ctrl+Shift+P") << int(Qt::Key_P) << (ctrl | shift) << KeyCommand::None;
    QTest::newRow("plus alone") << int(Qt::Key_Plus) << 0 << KeyCommand::None;
}

void TestKeyCommands::commands()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(KeyCommand, command);
    QCOMPARE(keyCommand(key, Qt::KeyboardModifiers(modifiers)), command);
}

void TestKeyCommands::zoomSteps_data()
{
    QTest::addColumn<qreal>("from");
    QTest::addColumn<int>("direction");
    QTest::addColumn<qreal>("to");
    QTest::newRow("100 % in") << 1.0 << 1 << 1.1;
    QTest::newRow("100 % out") << 1.0 << -1 << 0.9;
    QTest::newRow("110 % in") << 1.1 << 1 << 1.25;
    QTest::newRow("90 % out") << 0.9 << -1 << 0.8;
    QTest::newRow("33 % out") << 1.0 / 3 << -1 << 0.25;
    QTest::newRow("25 % out stays") << 0.25 << -1 << 0.25;
    QTest::newRow("500 % in stays") << 5.0 << 1 << 5.0;
    QTest::newRow("400 % in") << 4.0 << 1 << 5.0;
    // Between steps (Ctrl+wheel), the next step beyond.
    QTest::newRow("115 % in") << 1.15 << 1 << 1.25;
    QTest::newRow("115 % out") << 1.15 << -1 << 1.1;
}

void TestKeyCommands::zoomSteps()
{
    QFETCH(qreal, from);
    QFETCH(int, direction);
    QFETCH(qreal, to);
    QCOMPARE(nextZoomFactor(from, direction), to);
}

void TestKeyCommands::texts()
{
    QCOMPARE(zoomText(1.25), QStringLiteral("125 %"));
    QCOMPARE(zoomText(1.0 / 3), QStringLiteral("33 %"));
    QCOMPARE(zoomText(2.0 / 3), QStringLiteral("67 %"));
    QCOMPARE(FindBar::countText(3, 12), QStringLiteral("3 of 12"));
    QCOMPARE(FindBar::countText(1, 0), QStringLiteral("0 of 0"));
}

QTEST_MAIN(TestKeyCommands)
#include "tst_keycommands.moc"
