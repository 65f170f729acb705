// Boxes of a page's over its view, in process on a display of its own: a box
// that waits in a loop of its own (an alert, a sign-in) and one that does not
// (a certificate's, a camera's) come over one another, and the view takes
// input again only when the last of them has gone, in whichever order, and
// the focus with it, even when the window was activated while a box was left.
#include "app/viewbox.h"
#include "browser/pagedialog.h"

#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

class TestViewBoxes : public QObject
{
    Q_OBJECT
private slots:
    void viewWaitsForTheLastBox_data();
    void viewWaitsForTheLastBox();
};

void TestViewBoxes::viewWaitsForTheLastBox_data()
{
    QTest::addColumn<bool>("loopBoxFirst");
    QTest::addColumn<bool>("loopBoxGoesFirst");
    QTest::newRow("over an alert, gone before it") << true << false;
    QTest::newRow("over an alert, gone after it") << true << true;
    QTest::newRow("an alert over it, gone before it") << false << false;
    QTest::newRow("an alert over it, gone after it") << false << true;
}

void TestViewBoxes::viewWaitsForTheLastBox()
{
    QFETCH(bool, loopBoxFirst);
    QFETCH(bool, loopBoxGoesFirst);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *view = new QLineEdit(&window);
    layout->addWidget(view);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    view->setFocus();
    QTRY_VERIFY(view->hasFocus());

    auto *loopBox = new QDialog(&window);
    QPointer<QDialog> other = new QDialog(&window);
    bool enabledWithOneLeft = true;
    auto closeOther = [&] {
        closeOverView(other, view);
    };
    if (!loopBoxFirst)
        showOverView(other, view);
    QTimer::singleShot(100, &window, [&] {
        if (loopBoxFirst)
            showOverView(other, view);
        QVERIFY(!view->isEnabled());
        if (loopBoxGoesFirst) {
            loopBox->reject();
            return;
        }
        closeOther();
        enabledWithOneLeft = view->isEnabled();
        loopBox->reject();
    });
    runPageBox(view, loopBox);
    if (loopBoxGoesFirst) {
        enabledWithOneLeft = view->isEnabled();
        // The window manager may give the window back while a box is left.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        closeOther();
    }
    QVERIFY2(!enabledWithOneLeft, "the view took input while a box was still over it");
    QVERIFY(view->isEnabled());
    QTRY_VERIFY(view->hasFocus());
    delete loopBox;
}

QTEST_MAIN(TestViewBoxes)
#include "tst_viewboxes.moc"
