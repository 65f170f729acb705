// What the box of a page's security-key request says at each step, for each
// failure and for each PIN it asks for, and which steps leave it open.
#include "network/securitykeytext.h"

#include <QSet>
#include <QTest>

// Compares the wording of the security-key box with fixed English sentences, one table each for
// steps, failures and PIN requests. The texts for a failure and for a PIN are checked twice, once
// from their own function and once through securityKeyText(), so the step has to hand the right
// detail on. A separate loop walks the failure values by number to find one without a sentence or
// with another's. The two enums are declared as metatypes so that the tables can hold them as
// columns.
Q_DECLARE_METATYPE(SecurityKeyStep)
Q_DECLARE_METATYPE(SecurityKeyFailure)

class TestSecurityKeyText : public QObject
{
    Q_OBJECT
private slots:
    void steps_data();
    void steps();
    void failures_data();
    void failures();
    void everyFailureInWordsOfItsOwn();
    void pins_data();
    void pins();
    void title();
};

void TestSecurityKeyText::steps_data()
{
    QTest::addColumn<SecurityKeyStep>("step");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("text");
    using S = SecurityKeyStep;
    // The first two rows share one sentence, so the box does not change its words when the request
    // moves from one step to the other.
    QTest::newRow("insert and touch")
        << S::FinishTokenCollection << true << "Insert your security key and touch it.";
    QTest::newRow("not started waits for the key")
        << S::NotStarted << true << "Insert your security key and touch it.";
    QTest::newRow("account") << S::SelectAccount << true << "Choose the account to sign in with.";
    QTest::newRow("PIN") << S::CollectPin << true << "Enter your security key's PIN.";
    // The reason is the Timeout that steps() passes with every row; in the other rows it must
    // leave no trace in the text.
    QTest::newRow("failed, with its reason")
        << S::RequestFailed << true << "The time to use your security key ran out.";
    // A step that closes the box also has an empty text.
    QTest::newRow("cancelled closes") << S::Cancelled << false << "";
    QTest::newRow("completed closes") << S::Completed << false << "";
}

void TestSecurityKeyText::steps()
{
    QFETCH(SecurityKeyStep, step);
    QFETCH(bool, shown);
    QFETCH(QString, text);
    QCOMPARE(securityKeyBoxShown(step), shown);
    // No PIN details are passed here, so the CollectPin row expects the bare request, without a
    // length or a count of attempts.
    QCOMPARE(securityKeyText(step, SecurityKeyFailure::Timeout), text);
}

void TestSecurityKeyText::failures_data()
{
    QTest::addColumn<SecurityKeyFailure>("failure");
    QTest::addColumn<QString>("text");
    using F = SecurityKeyFailure;
    QTest::newRow("not registered")
        << F::KeyNotRegistered
        << "This security key is not registered with this site. Try another key.";
    QTest::newRow("already registered")
        << F::KeyAlreadyRegistered
        << "This security key is already registered with this site. Use another key.";
    QTest::newRow("hard PIN block")
        << F::HardPinBlock
        << "Your security key is locked after too many wrong PINs. Its PIN has to be reset "
           "before it can be used again.";
    QTest::newRow("no user verification")
        << F::AuthenticatorMissingUserVerification
        << "This security key cannot check that it is you: it has no PIN or fingerprint set "
           "up. Use another key.";
    QTest::newRow("refused on the key")
        << F::UserConsentDenied << "The request was refused on the security key.";
    // 99 stands for a value without a sentence of its own, which gets the general one instead of
    // an empty box.
    QTest::newRow("a reason this client does not know")
        << F(99) << "Your security key could not be used.";
}

void TestSecurityKeyText::failures()
{
    QFETCH(SecurityKeyFailure, failure);
    QFETCH(QString, text);
    QCOMPARE(securityKeyFailureText(failure), text);
    QCOMPARE(securityKeyText(SecurityKeyStep::RequestFailed, failure), text);
}

void TestSecurityKeyText::everyFailureInWordsOfItsOwn()
{
    const QString unknown = securityKeyFailureText(SecurityKeyFailure(99));
    QSet<QString> seen;
    // Going by number needs the values to run without gaps from Timeout to WinUserCancelled. One
    // added after WinUserCancelled is not reached until this bound is moved.
    for (int i = int(SecurityKeyFailure::Timeout); i <= int(SecurityKeyFailure::WinUserCancelled);
         ++i) {
        const QString text = securityKeyFailureText(SecurityKeyFailure(i));
        // Prints the number, because the text would only be the general sentence and would not
        // tell which value lacks its own.
        QVERIFY2(text != unknown, qPrintable(QString::number(i)));
        QVERIFY2(!seen.contains(text), qPrintable(text));
        seen.insert(text);
    }
    // Every pass adds one new text, so this is the number of values walked; it changes when one is
    // added between the two ends.
    QCOMPARE(seen.size(), 13);
}

void TestSecurityKeyText::pins_data()
{
    // The reason and error travel as int, since only the two enums at the top are declared as
    // metatypes; pins() casts them back.
    QTest::addColumn<int>("reason");
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("minLength");
    QTest::addColumn<int>("attempts");
    QTest::addColumn<QString>("text");
    using R = SecurityKeyPin::Reason;
    using E = SecurityKeyPin::Error;
    QTest::newRow("attempts left")
        << int(R::Challenge) << int(E::NoError) << 4 << 8
        << "Enter your security key's PIN. 8 attempts left before the key locks.";
    // The complaint about the last try comes first, then the request, then the count, with
    // "attempt" in the singular for 1.
    QTest::newRow("wrong, last attempt")
        << int(R::Challenge) << int(E::WrongPin) << 4 << 1
        << "That PIN is not right. Enter your security key's PIN. 1 attempt left before the key "
           "locks.";
    // -1 means the count is not known, and the sentence about attempts is then left out, not
    // written with a number.
    QTest::newRow("attempts unknown")
        << int(R::Challenge) << int(E::NoError) << 4 << -1 << "Enter your security key's PIN.";
    QTest::newRow("fingerprint locked")
        << int(R::Challenge) << int(E::InternalUvLocked) << 4 << 3
        << "Your security key no longer takes your fingerprint. Enter your security key's PIN. 3 "
           "attempts left before the key locks.";
    // A new PIN is told its least length, here 6; the rows asking for the current PIN carry a
    // length as well, but do not show it.
    QTest::newRow("set, its length")
        << int(R::Set) << int(E::NoError) << 6 << -1
        << "Choose a PIN for your security key, at least 6 characters long.";
    QTest::newRow("set, too short")
        << int(R::Set) << int(E::TooShort) << 4 << -1
        << "That PIN is too short. Choose a PIN for your security key, at least 4 characters "
           "long.";
    QTest::newRow("change, same as before")
        << int(R::Change) << int(E::SameAsCurrentPin) << 4 << -1
        << "The new PIN has to differ from the current one. Your security key asks for a new PIN, "
           "at least 4 characters long.";
}

void TestSecurityKeyText::pins()
{
    QFETCH(int, reason);
    QFETCH(int, error);
    QFETCH(int, minLength);
    QFETCH(int, attempts);
    QFETCH(QString, text);
    // The values go in by position: two neighbouring ints, minLength and attempts, would be
    // swapped without a compiler error.
    const SecurityKeyPin pin{SecurityKeyPin::Reason(reason), SecurityKeyPin::Error(error),
                             minLength, attempts};
    QCOMPARE(securityKeyPinText(pin), text);
    // The empty braces give a failure of value zero, which must not show at the PIN step.
    QCOMPARE(securityKeyText(SecurityKeyStep::CollectPin, {}, pin), text);
}

void TestSecurityKeyText::title()
{
    QCOMPARE(securityKeyTitle(QStringLiteral("localhost")),
             QStringLiteral("Security key for localhost"));
    // Without a host the " for " goes too, so the title does not end in a dangling word.
    QCOMPARE(securityKeyTitle(QString()), QStringLiteral("Security key"));
}

QTEST_GUILESS_MAIN(TestSecurityKeyText)
#include "tst_securitykeytext.moc"
