// The box of a page's security-key request, in process on a display of its
// own: what each step shows, what OK, Retry, Cancel and Escape hand on, that
// a PIN is handed on once and not kept, and that the page takes no input
// while the box is open and has its focus back after it.
#include "network/securitykeybox.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

Q_DECLARE_METATYPE(SecurityKeyStep)

namespace
{
// A window with a page stand-in that has the focus.
struct Window {
    Window()
    {
        auto *layout = new QVBoxLayout(&window);
        page = new QLineEdit(&window);
        layout->addWidget(page);
        window.show();
        window.activateWindow();
        page->setFocus();
    }
    QWidget window;
    QLineEdit *page;
};

QPushButton *button(const SecurityKeyBox &box, QDialogButtonBox::StandardButton which)
{
    return box.findChild<QDialogButtonBox *>()->button(which);
}

QPushButton *retry(const SecurityKeyBox &box)
{
    for (QAbstractButton *b : box.findChild<QDialogButtonBox *>()->buttons())
        if (b->text() == QStringLiteral("&Retry"))
            return qobject_cast<QPushButton *>(b);
    return nullptr;
}
} // namespace

class TestSecurityKeyBox : public QObject
{
    Q_OBJECT
private slots:
    void steps_data();
    void steps();
    void pinHandedOnOnce();
    void accountChosen();
    void retryAfterFailure();
    void cancelledAndPageBack_data();
    void cancelledAndPageBack();
};

void TestSecurityKeyBox::steps_data()
{
    QTest::addColumn<SecurityKeyStep>("step");
    QTest::addColumn<bool>("pin");
    QTest::addColumn<bool>("accounts");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("retry");
    using S = SecurityKeyStep;
    QTest::newRow("insert and touch")
        << S::FinishTokenCollection << false << false << false << false;
    QTest::newRow("PIN") << S::CollectPin << true << false << true << false;
    QTest::newRow("account") << S::SelectAccount << false << true << true << false;
    QTest::newRow("failed") << S::RequestFailed << false << false << false << true;
}

void TestSecurityKeyBox::steps()
{
    QFETCH(SecurityKeyStep, step);
    QFETCH(bool, pin);
    QFETCH(bool, accounts);
    QFETCH(bool, ok);
    QFETCH(bool, retry);
    Window w;
    SecurityKeyBox box(w.page, QStringLiteral("Security key for example.com"));
    // The steps come one after another in one box.
    box.ask(SecurityKeyStep::CollectPin, QStringLiteral("first"));
    box.ask(step, QStringLiteral("Words of the step."), {QStringLiteral("ann")});
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QCOMPARE(box.windowTitle(), QStringLiteral("Security key for example.com"));
    QCOMPARE(box.parentWidget(), &w.window);
    QCOMPARE(box.findChild<QLabel *>()->text(), QStringLiteral("Words of the step."));
    QCOMPARE(box.findChild<QLineEdit *>()->isVisible(), pin);
    QCOMPARE(box.findChild<QListWidget *>()->isVisible(), accounts);
    QCOMPARE(button(box, QDialogButtonBox::Ok)->isVisible(), ok);
    QCOMPARE(::retry(box)->isVisible(), retry);
    QVERIFY(button(box, QDialogButtonBox::Cancel)->isVisible());
    QVERIFY(!w.page->isEnabled());
}

void TestSecurityKeyBox::pinHandedOnOnce()
{
    Window w;
    SecurityKeyBox box(w.page, QStringLiteral("t"));
    QSignalSpy entered(&box, &SecurityKeyBox::pinEntered);
    box.ask(SecurityKeyStep::CollectPin, QStringLiteral("Enter your security key's PIN."));
    QVERIFY(QTest::qWaitForWindowActive(&box));
    auto *field = box.findChild<QLineEdit *>();
    QCOMPARE(field->echoMode(), QLineEdit::Password);
    QTRY_VERIFY(field->hasFocus());
    QTest::keyClicks(field, QStringLiteral("1234"));
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(entered.size(), 1);
    QCOMPARE(entered.at(0).at(0).toString(), QStringLiteral("1234"));
    QVERIFY(field->text().isEmpty());
    // Until the key's next step, OK hands on nothing more.
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(entered.size(), 1);
    QVERIFY(box.isVisible());
    // The key asks again (a wrong PIN): OK answers again.
    box.ask(SecurityKeyStep::CollectPin, QStringLiteral("That PIN is not right."));
    QTest::keyClicks(field, QStringLiteral("5678"));
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(entered.size(), 2);
    QCOMPARE(entered.at(1).at(0).toString(), QStringLiteral("5678"));
}

void TestSecurityKeyBox::accountChosen()
{
    Window w;
    SecurityKeyBox box(w.page, QStringLiteral("t"));
    QSignalSpy chosen(&box, &SecurityKeyBox::accountChosen);
    box.ask(SecurityKeyStep::SelectAccount, QStringLiteral("Choose"),
            {QStringLiteral("ann@example.com"), QStringLiteral("bob@example.com")});
    auto *list = box.findChild<QListWidget *>();
    QCOMPARE(list->count(), 2);
    list->setCurrentRow(1);
    button(box, QDialogButtonBox::Ok)->click();
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen.at(0).at(0).toString(), QStringLiteral("bob@example.com"));
}

void TestSecurityKeyBox::retryAfterFailure()
{
    Window w;
    SecurityKeyBox box(w.page, QStringLiteral("t"));
    QSignalSpy retried(&box, &SecurityKeyBox::retryWanted);
    QSignalSpy rejected(&box, &QDialog::rejected);
    box.ask(SecurityKeyStep::RequestFailed, QStringLiteral("The time ran out."));
    ::retry(box)->click();
    QCOMPARE(retried.size(), 1);
    QCOMPARE(rejected.size(), 0);
}

void TestSecurityKeyBox::cancelledAndPageBack_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("Cancel") << false;
    QTest::newRow("Escape") << true;
}

void TestSecurityKeyBox::cancelledAndPageBack()
{
    QFETCH(bool, escape);
    Window w;
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    QTRY_VERIFY(w.page->hasFocus());
    {
        SecurityKeyBox box(w.page, QStringLiteral("t"));
        QSignalSpy rejected(&box, &QDialog::rejected);
        box.ask(SecurityKeyStep::FinishTokenCollection,
                QStringLiteral("Insert your security key and touch it."));
        QVERIFY(QTest::qWaitForWindowActive(&box));
        QVERIFY(!w.page->isEnabled());
        // Nothing else takes the focus while the box waits for the key.
        QPushButton *cancel = button(box, QDialogButtonBox::Cancel);
        QTRY_VERIFY(cancel->hasFocus());
        QTest::keyClick(escape ? static_cast<QWidget *>(&box) : cancel,
                        escape ? Qt::Key_Escape : Qt::Key_Space);
        QCOMPARE(rejected.size(), 1);
    }
    QVERIFY(w.page->isEnabled());
    QTRY_VERIFY(w.page->hasFocus());
}

QTEST_MAIN(TestSecurityKeyBox)
#include "tst_securitykeybox.moc"
