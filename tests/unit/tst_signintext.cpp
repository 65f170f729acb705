// What the sign-in box says of who asks, and which sites a page may let ask.
#include "network/signinbox.h"
#include "network/signintext.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <QTest>

// Tests the wording and the origin rule as plain functions, then the box that puts the same texts
// on screen. A failure in box alone therefore points to the widget rather than to the wording.
class TestSignInText : public QObject
{
    Q_OBJECT
private slots:
    void texts_data();
    void texts();
    void maySignIn_data();
    void maySignIn();
    void box_data();
    void box();
};

void TestSignInText::texts_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<QString>("realm");
    QTest::addColumn<QString>("proxy");
    QTest::addColumn<QString>("asker");
    QTest::addColumn<QString>("realmText");
    QTest::addColumn<bool>("warned");
    // The address shown is scheme, host and port only: path and query are dropped, and port 80 is
    // filled in from the scheme.
    QTest::newRow("plain http, the port written out")
        << QUrl("http://intranet.corp.example/a?b") << "Staff" << QString()
        << "http://intranet.corp.example:80 requires a user name and password"
        << "The server says: \"Staff\"" << true;
    QTest::newRow("https, own port")
        << QUrl("https://127.0.0.1:8443/") << QString() << QString()
        << "https://127.0.0.1:8443 requires a user name and password" << QString() << false;
    QTest::newRow("IPv6 in brackets") << QUrl("https://[::1]/") << "x" << QString()
                                      << "https://[::1]:443 requires a user name and password"
                                      << "The server says: \"x\"" << false;
    // What is typed for a proxy goes to it in the clear, whatever the page.
    QTest::newRow("proxy for an https page")
        << QUrl("https://app.example/") << "Kestrune proxy"
        << "proxy.corp.example:3128"
        << "The proxy proxy.corp.example:3128 requires a user name and password"
        << "The server says: \"Kestrune proxy\"" << true;
    // An empty realm gives an empty text, not an empty pair of quotes.
    QTest::newRow("proxy for a plain page")
        << QUrl("http://app.example/") << QString() << "127.0.0.1:3128"
        << "The proxy 127.0.0.1:3128 requires a user name "
           "and password"
        << QString() << true;
}

void TestSignInText::texts()
{
    QFETCH(QUrl, url);
    QFETCH(QString, realm);
    QFETCH(QString, proxy);
    QFETCH(QString, asker);
    QFETCH(QString, realmText);
    QFETCH(bool, warned);
    // Realm and proxy are both strings, so swapping them would still compile; the order must
    // follow the fields of SignInRequest. An empty proxy means that the site itself asks.
    const SignInRequest request{url, realm, proxy};
    QCOMPARE(signInTitle(), QStringLiteral("Sign in"));
    QCOMPARE(signInAsker(request), asker);
    QCOMPARE(signInRealm(request), realmText);
    // QString compares null and empty as equal, so either passes where no warning is due.
    QCOMPARE(signInWarning(request),
             warned ? QStringLiteral("Your connection to this site is not private") : QString());
}

void TestSignInText::maySignIn_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<QList<QUrl>>("page");
    QTest::addColumn<bool>("may");
    // The second entry is an empty address, which must not make any of the refused addresses below
    // acceptable.
    const QList<QUrl> page{QUrl("http://127.0.0.1:8080/app/"), QUrl()};
    QTest::newRow("the page itself") << QUrl("http://127.0.0.1:8080/app/") << page << true;
    QTest::newRow("a resource of its origin")
        << QUrl("http://127.0.0.1:8080/x.png") << page << true;
    // Port 80 is implied by http, so both forms are one origin.
    QTest::newRow("default port written or not")
        << QUrl("http://a.example:80/") << QList<QUrl>{QUrl("http://a.example/")} << true;
    // This row and the next two each change one part of the origin, the port, the scheme or the
    // host, and keep the other two; one difference is enough to refuse.
    QTest::newRow("another port") << QUrl("http://127.0.0.1:8081/x.png") << page << false;
    QTest::newRow("another scheme") << QUrl("https://127.0.0.1:8080/") << page << false;
    QTest::newRow("another host") << QUrl("http://bank.example:8080/") << page << false;
    // Only the second address in the list matches, so a match with any entry has to do, not just
    // with the first.
    QTest::newRow("the page going to the next address")
        << QUrl("http://b.example/")
        << QList<QUrl>{QUrl("http://a.example/"), QUrl("http://b.example/login")} << true;
    QTest::newRow("no page yet") << QUrl("http://a.example/") << QList<QUrl>{} << false;
}

void TestSignInText::maySignIn()
{
    QFETCH(QUrl, url);
    QFETCH(QList<QUrl>, page);
    QFETCH(bool, may);
    // The leading :: is required: inside the class the plain name finds the test slot, which takes
    // no arguments and hides the function under test.
    QCOMPARE(::maySignIn(url, page), may);
}

void TestSignInText::box_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<QString>("userName");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("first try, plain http")
        << QUrl("http://127.0.0.1:8080/") << QString()
        << QStringList{"http://127.0.0.1:8080 requires a user name and password",
                       "The server says: \"<b>Staff</b>\"",
                       "Your connection to this site is not private"};
    // Without a warning the list has two texts, so the box may not keep an empty plain-text label
    // in the third place.
    QTest::newRow("again, over https")
        << QUrl("https://127.0.0.1:8443/") << "alice"
        << QStringList{"https://127.0.0.1:8443 requires a user name and password",
                       "The server says: \"<b>Staff</b>\""};
}

// The box shows the texts as plain text (the realm is the server's, never
// markup), keeps the user name it is given and masks the password.
void TestSignInText::box()
{
    QFETCH(QUrl, url);
    QFETCH(QString, userName);
    QFETCH(QStringList, texts);
    // The realm holds markup on purpose: the expected text has the tags written out, as they must
    // appear to the user.
    SignInBox box(nullptr, {url, QStringLiteral("<b>Staff</b>"), QString()}, userName);
    QCOMPARE(box.windowTitle(), QStringLiteral("Sign in"));
    QStringList shown;
    // Labels of another format are skipped, so a text label that loses Qt::PlainText goes missing
    // from the list and fails the comparison below, even if its text is right.
    for (const QLabel *label : box.findChildren<QLabel *>())
        if (label->textFormat() == Qt::PlainText)
            shown << label->text();
    QCOMPARE(shown, texts);
    const QList<QLineEdit *> edits = box.findChildren<QLineEdit *>();
    // Guards the indexing below, since QCOMPARE returns on a mismatch. The order is that of the
    // child widgets, so the user name field must come before the password field.
    QCOMPARE(edits.size(), 2);
    QCOMPARE(edits[0]->echoMode(), QLineEdit::Normal);
    QCOMPARE(edits[0]->text(), userName);
    QCOMPARE(edits[1]->echoMode(), QLineEdit::Password);
    // Set through the field, as typing would do, to show that password() reads what the field
    // holds now.
    edits[1]->setText(QStringLiteral("pa55"));
    QCOMPARE(box.userName(), userName);
    QCOMPARE(box.password(), QStringLiteral("pa55"));
    QStringList buttons;
    for (const QAbstractButton *button : box.findChild<QDialogButtonBox *>()->buttons())
        buttons << button->text();
    buttons.sort(); // in the platform's order in the box
    // The & marks the shortcut letter and belongs to the text; both begin with it, so the sort is
    // decided by C against S.
    QCOMPARE(buttons, (QStringList{"&Cancel", "&Sign in"}));
}

// Widgets need an application object before the first one is built, which this macro provides; the
// appless variant would not do for box.
QTEST_MAIN(TestSignInText)
#include "tst_signintext.moc"
