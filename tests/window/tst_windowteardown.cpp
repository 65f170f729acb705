// How the main window is taken down, in process, where the engine's warnings
// are heard: every page (pop-ups' and its own) goes before the profile they
// run on, and the profile goes with the window, long before the engine.
#include "app/application.h"
#include "browser/chromium.h"
#include "browser/popupwindow.h"
#include "client/mainwindow.h"
#include "enginesanitizer.h"
#include "frame/kestrune.h"
#include "offlineengine.h"
#include "startup/engineenvironment.h"

#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace
{
QStringList heard; // every message of the engine and of Qt
QtMessageHandler testHandler = nullptr;

void hear(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    heard << message;
    if (testHandler)
        testHandler(type, context, message);
}

QList<PopupWindow *> popupWindows()
{
    QList<PopupWindow *> popups;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *p = qobject_cast<PopupWindow *>(w))
            popups << p;
    return popups;
}
} // namespace

class TestWindowTeardown : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test hears messages through a handler of its own while it runs.
    void initTestCase() { testHandler = qInstallMessageHandler(hear); }
    void cleanupTestCase() { qInstallMessageHandler(testHandler); }
    void pagesGoBeforeTheirProfile_data();
    void pagesGoBeforeTheirProfile();
};

void TestWindowTeardown::pagesGoBeforeTheirProfile_data()
{
    QTest::addColumn<int>("popups");
    QTest::addColumn<int>("closedBeforeQuit"); // by their pages, just before the end
    QTest::newRow("no pop-up") << 0 << 0;
    QTest::newRow("three pop-ups") << 3 << 0;
    QTest::newRow("three pop-ups, one closing itself") << 3 << 1;
}

void TestWindowTeardown::pagesGoBeforeTheirProfile()
{
    QFETCH(int, popups);
    QFETCH(int, closedBeforeQuit);
    [[maybe_unused]] const EngineLeaksUnreported engineLeaks;
    TKestrune *window = makeMainWindow();
    window->show();
    QWebEnginePage *page = window->Chromium1->page();
    QSignalSpy loaded(page, &QWebEnginePage::loadFinished);
    window->Chromium1->Load(QStringLiteral("about:blank"));
    QVERIFY(loaded.wait(20000));
    // The client lets scripts open windows on a user gesture only; here the
    // script stands in for the click.
    page->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
    for (int i = 0; i < popups; ++i)
        page->runJavaScript(QStringLiteral("window.open('about:blank', '_blank', "
                                           "'width=300,height=200')"));
    QTRY_COMPARE_WITH_TIMEOUT(popupWindows().size(), popups, 20000);

    const QList<PopupWindow *> opened = popupWindows();
    QStringList order;
    QList<QWebEnginePage *> pages{page};
    for (PopupWindow *p : opened)
        pages << p->view()->page();
    for (QWebEnginePage *p : pages)
        connect(p, &QObject::destroyed, this, [&order] { order << QStringLiteral("page"); });
    connect(page->profile(), &QObject::destroyed, this,
            [&order] { order << QStringLiteral("profile"); });

    // A page that closes its own window just before the end leaves that
    // window's deletion pending: no loop turns again to carry it out.
    for (int i = 0; i < closedBeforeQuit; ++i) {
        QWebEnginePage *closing = opened.at(i)->view()->page();
        QSignalSpy closeRequested(closing, &QWebEnginePage::windowCloseRequested);
        closing->triggerAction(QWebEnginePage::RequestClose);
        QVERIFY(closeRequested.wait(10000));
        QVERIFY(!opened.at(i)->isVisible());
        QVERIFY(popupWindows().contains(opened.at(i)));
    }

    heard.clear();
    delete window; // as at the end of the run, with no loop turning afterwards
    QCOMPARE(Kestrune, nullptr);
    QVERIFY(popupWindows().isEmpty());
    QStringList expected(pages.size(), QStringLiteral("page"));
    expected << QStringLiteral("profile");
    QCOMPARE(order, expected);
    QVERIFY2(!heard.join(QLatin1Char('\n'))
                  .contains(QLatin1String("Release of profile requested but WebEnginePage")),
             qPrintable(heard.join(QLatin1Char('\n'))));
}

int main(int argc, char *argv[])
{
    keepEngineOffline();
    prepareEngineEnvironment();
    TApplication app(argc, argv);
    TestWindowTeardown test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowteardown.moc"
