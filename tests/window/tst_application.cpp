// The application object, the context-menu proxies and the session end, in
// process on the test display.
#include "app/application.h"
#include "app/engineenvironment.h"
#include "app/errorboxes.h"
#include "app/errors.h"
#include "app/sessionend.h"
#include "window/contextmenu.h"
#include "window/kestrune.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <stdexcept>

namespace
{
// Throws from its event handler, as a faulty handler would.
class Thrower : public QObject
{
public:
    std::function<void()> raise;
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::User)
            raise();
        return QObject::event(e);
    }
};
} // namespace

class TestApplication : public QObject
{
    Q_OBJECT
private slots:
    void escapedErrorIsShownAndLoopGoesOn_data();
    void escapedErrorIsShownAndLoopGoesOn();
    void proxiesAskBeforeTriggering();
    void sessionQueryIsRefusedWhileTheWindowLives();
    void terminationSignalEndsTheSession();
};

void TestApplication::escapedErrorIsShownAndLoopGoesOn_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("shown");
    QTest::newRow("client error") << 0 << "Out of memory.";
    QTest::newRow("standard error") << 1 << "Stopped!";
    QTest::newRow("abort") << 2 << QString();
}

void TestApplication::escapedErrorIsShownAndLoopGoesOn()
{
    QFETCH(int, kind);
    QFETCH(QString, shown);
    QStringList captions, texts;
    setErrorBoxPresenter([&](const QString &caption, const QString &text) {
        captions << caption;
        texts << text;
    });
    Thrower thrower;
    thrower.raise = [kind] {
        if (kind == 0)
            throw Exception("Out of memory");
        if (kind == 1)
            throw std::runtime_error("Stopped!");
        throw EAbort();
    };
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    bool later = false;
    QTimer::singleShot(10, [&] { later = true; });
    QTRY_VERIFY(later); // the loop went on after the error
    setErrorBoxPresenter({});
    if (shown.isNull()) {
        QVERIFY(texts.isEmpty());
        return;
    }
    QCOMPARE(texts, QStringList{shown});
    QCOMPARE(captions, QStringList{QCoreApplication::applicationName()});
}

void TestApplication::proxiesAskBeforeTriggering()
{
    QMenu menu;
    QMenu *sub = menu.addMenu("More");
    QAction *reload = menu.addAction("Reload");
    menu.addSeparator();
    QAction *copy = sub->addAction("Copy");
    copy->setEnabled(false);
    int reloads = 0;
    connect(reload, &QAction::triggered, [&] { ++reloads; });
    QList<QAction *> picked;
    proxyMenuActions(&menu, [&](QAction *original) { picked << original; });

    QVERIFY(!menu.actions().contains(reload));
    QAction *proxy = menu.actions().at(1);
    QCOMPARE(proxy->text(), QString("Reload"));
    QVERIFY(menu.actions().at(2)->isSeparator());
    QAction *subProxy = sub->actions().at(0);
    QCOMPARE(subProxy->text(), QString("Copy"));
    QVERIFY(!subProxy->isEnabled());

    proxy->trigger();
    QCOMPARE(picked, QList<QAction *>{reload});
    QCOMPARE(reloads, 0); // only the pick decides
}

void TestApplication::sessionQueryIsRefusedWhileTheWindowLives()
{
    QVERIFY(SessionEnd::mayEnd());
    {
        TKestrune window;
        QCOMPARE(Kestrune, &window);
        QVERIFY(!SessionEnd::mayEnd());
        bool CanClose = true;
        window.FormCloseQuery(&window, CanClose);
        QVERIFY(!CanClose);
    }
    QCOMPARE(Kestrune, nullptr);
    QVERIFY(SessionEnd::mayEnd());
}

void TestApplication::terminationSignalEndsTheSession()
{
    SessionEnd sessionEnd;
    QSignalSpy ended(&sessionEnd, &SessionEnd::ended);
    ::raise(SIGTERM);
    QTRY_COMPARE(ended.count(), 1);
    ::raise(SIGHUP);
    QTRY_COMPARE(ended.count(), 2);
}

int main(int argc, char *argv[])
{
    prepareEngineEnvironment();
    TApplication app(argc, argv);
    TestApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_application.moc"
