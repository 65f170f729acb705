// The application object, the context-menu proxies and the session end, in
// process on the test display.
#include "app/application.h"
#include "app/errorboxes.h"
#include "app/errors.h"
#include "app/sessionend.h"
#include "browser/browserprofile.h"
#include "browser/chromium.h"
#include "browser/contextmenu.h"
#include "enginesanitizer.h"
#include "frame/kestrune.h"
#include "offlineengine.h"
#include "startup/engineenvironment.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>

#include <csignal>
#include <new>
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
    QTest::newRow("out of memory") << 0 << "Out of memory.";
    QTest::newRow("array length out of range") << 3 << "Out of memory.";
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
            throw std::bad_alloc(); // what a failed new throws
        if (kind == 1)
            throw std::runtime_error("Stopped!");
        if (kind == 3) {
            volatile int length = -1; // known only when it runs
            delete[] new int[length];
        }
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
    [[maybe_unused]] const EngineLeaksUnreported engineLeaks;
    SessionEnd sessionEnd;
    QVERIFY(sessionEnd.mayEnd());
    {
        TKestrune window(makeBrowserProfile(nullptr));
        QCOMPARE(Kestrune, &window);
        // The engine is let finish starting: Qt WebEngine 6.8 taken down
        // while its start is still under way, at the end of the process,
        // has a worker call an object the teardown freed, now and then.
        QSignalSpy loaded(window.Chromium1->page(), &QWebEnginePage::loadFinished);
        QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), 20000);
        // Handed over as the entry sequence does once the window is made.
        sessionEnd.setCloseQuery([w = QPointer<TKestrune>(&window)](bool &CanClose) {
            if (w)
                w->FormCloseQuery(w, CanClose);
        });
        QVERIFY(!sessionEnd.mayEnd());
        bool CanClose = true;
        window.FormCloseQuery(&window, CanClose);
        QVERIFY(!CanClose);
    }
    QCOMPARE(Kestrune, nullptr);
    QVERIFY(sessionEnd.mayEnd());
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
    keepEngineOffline();
    prepareEngineEnvironment();
    TApplication app(argc, argv);
    TestApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_application.moc"
