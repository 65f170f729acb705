// What a page may capture and read, and what the box and the caption strip's
// sign say of it.
#include "permissions/captureaccess.h"
#include "permissions/captureanswers.h"
#include "permissions/capturetext.h"

#include <QTest>
#include <QUrl>

Q_DECLARE_METATYPE(Capture)
Q_DECLARE_METATYPE(Answer)
Q_DECLARE_METATYPE(Access)
Q_DECLARE_METATYPE(CaptureSwitches)
Q_DECLARE_METATYPE(CaptureInUse)

namespace
{
const QUrl Start("https://app.kestrune.com/reports");
const CaptureSwitches AllOn{true, true, true};
} // namespace

class TestCaptureAccess : public QObject
{
    Q_OBJECT
private slots:
    void access_data();
    void access();
    void answers_data();
    void answers();
    void clipboard_data();
    void clipboard();
    void question_data();
    void question();
    void signName_data();
    void signName();
};

void TestCaptureAccess::access_data()
{
    QTest::addColumn<QString>("origin");
    QTest::addColumn<Capture>("what");
    QTest::addColumn<CaptureSwitches>("switches");
    QTest::addColumn<Answer>("remembered");
    QTest::addColumn<Access>("access");
    const QString same = QStringLiteral("https://app.kestrune.com");
    QTest::newRow("switch off: refused")
        << same << Capture::Camera << CaptureSwitches{} << Answer::None << Access::Refuse;
    QTest::newRow("switch on: asked")
        << same << Capture::Camera << AllOn << Answer::None << Access::Ask;
    QTest::newRow("another switch on: refused")
        << same << Capture::Camera << CaptureSwitches{false, true, true} << Answer::None
        << Access::Refuse;
    QTest::newRow("microphone on: asked")
        << same << Capture::Microphone << CaptureSwitches{false, true, false} << Answer::None
        << Access::Ask;
    QTest::newRow("both asked, one switched on: refused")
        << same << Capture::CameraAndMicrophone << CaptureSwitches{true, false, true}
        << Answer::None << Access::Refuse;
    QTest::newRow("both asked, both on: asked")
        << same << Capture::CameraAndMicrophone << AllOn << Answer::None << Access::Ask;
    QTest::newRow("the default port written out")
        << QStringLiteral("https://app.kestrune.com:443") << Capture::Camera << AllOn
        << Answer::None << Access::Ask;
    QTest::newRow("host in other case") << QStringLiteral("https://APP.kestrune.com")
                                        << Capture::Camera << AllOn << Answer::None << Access::Ask;
    QTest::newRow("another host: refused")
        << QStringLiteral("https://evil.example") << Capture::Camera << AllOn << Answer::None
        << Access::Refuse;
    QTest::newRow("a subdomain: refused")
        << QStringLiteral("https://x.app.kestrune.com") << Capture::Camera << AllOn << Answer::None
        << Access::Refuse;
    QTest::newRow("another port: refused")
        << QStringLiteral("https://app.kestrune.com:8443") << Capture::Camera << AllOn
        << Answer::None << Access::Refuse;
    QTest::newRow("http, not https: refused")
        << QStringLiteral("http://app.kestrune.com") << Capture::Camera << AllOn << Answer::None
        << Access::Refuse;
    QTest::newRow("no origin: refused")
        << QString() << Capture::Camera << AllOn << Answer::None << Access::Refuse;
    QTest::newRow("allowed before: granted unasked")
        << same << Capture::Camera << AllOn << Answer::Allowed << Access::Grant;
    QTest::newRow("blocked before: refused unasked")
        << same << Capture::Microphone << AllOn << Answer::Blocked << Access::Refuse;
    QTest::newRow("allowed before, switch off: refused")
        << same << Capture::Camera << CaptureSwitches{} << Answer::Allowed << Access::Refuse;
    QTest::newRow("allowed before, another origin: refused")
        << QStringLiteral("https://evil.example") << Capture::Camera << AllOn << Answer::Allowed
        << Access::Refuse;
    QTest::newRow("screen: asked")
        << same << Capture::Screen << AllOn << Answer::None << Access::Ask;
    QTest::newRow("screen allowed before: asked again")
        << same << Capture::Screen << AllOn << Answer::Allowed << Access::Ask;
    QTest::newRow("screen blocked before: asked again")
        << same << Capture::Screen << AllOn << Answer::Blocked << Access::Ask;
    QTest::newRow("screen switched off: refused")
        << same << Capture::Screen << CaptureSwitches{true, true, false} << Answer::None
        << Access::Refuse;
    QTest::newRow("screen, another origin: refused")
        << QStringLiteral("https://evil.example") << Capture::Screen << AllOn << Answer::None
        << Access::Refuse;
}

void TestCaptureAccess::access()
{
    QFETCH(QString, origin);
    QFETCH(Capture, what);
    QFETCH(CaptureSwitches, switches);
    QFETCH(Answer, remembered);
    QFETCH(Access, access);
    QCOMPARE(captureAccess(QUrl(origin), Start, what, switches, remembered), access);
}

void TestCaptureAccess::answers_data()
{
    // What was answered, in turn, then what is kept for each question.
    QTest::addColumn<QList<QPair<Capture, bool>>>("answered");
    QTest::addColumn<QList<Answer>>("kept"); // camera, microphone, both, screen
    using P = QPair<Capture, bool>;
    QTest::newRow("nothing yet") << QList<P>{}
                                 << QList<Answer>{Answer::None, Answer::None, Answer::None,
                                                  Answer::None};
    QTest::newRow("camera allowed")
        << QList<P>{{Capture::Camera, true}}
        << QList<Answer>{Answer::Allowed, Answer::None, Answer::None, Answer::None};
    QTest::newRow("both allowed at once")
        << QList<P>{{Capture::CameraAndMicrophone, true}}
        << QList<Answer>{Answer::Allowed, Answer::Allowed, Answer::Allowed, Answer::None};
    QTest::newRow("camera allowed, microphone blocked")
        << QList<P>{{Capture::Camera, true}, {Capture::Microphone, false}}
        << QList<Answer>{Answer::Allowed, Answer::Blocked, Answer::Blocked, Answer::None};
    QTest::newRow("the screen is never kept")
        << QList<P>{{Capture::Screen, true}}
        << QList<Answer>{Answer::None, Answer::None, Answer::None, Answer::None};
}

void TestCaptureAccess::answers()
{
    using P = QPair<Capture, bool>;
    QFETCH(QList<P>, answered);
    QFETCH(QList<Answer>, kept);
    CaptureAnswers answers;
    for (const P &a : answered)
        answers.remember(a.first, a.second);
    QCOMPARE((QList<Answer>{answers.answer(Capture::Camera), answers.answer(Capture::Microphone),
                            answers.answer(Capture::CameraAndMicrophone),
                            answers.answer(Capture::Screen)}),
             kept);
}

void TestCaptureAccess::clipboard_data()
{
    QTest::addColumn<QString>("origin");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("switch on, the start page's origin")
        << "https://app.kestrune.com" << true << true;
    QTest::newRow("switch off") << "https://app.kestrune.com" << false << false;
    QTest::newRow("another origin") << "https://evil.example" << true << false;
    QTest::newRow("another port") << "https://app.kestrune.com:444" << true << false;
}

void TestCaptureAccess::clipboard()
{
    QFETCH(QString, origin);
    QFETCH(bool, enabled);
    QFETCH(bool, allowed);
    QCOMPARE(clipboardReadAllowed(QUrl(origin), Start, enabled), allowed);
}

void TestCaptureAccess::question_data()
{
    QTest::addColumn<QString>("origin");
    QTest::addColumn<Capture>("what");
    QTest::addColumn<QString>("question");
    QTest::newRow("camera") << "https://app.kestrune.com" << Capture::Camera
                            << "app.kestrune.com wants to use your camera";
    QTest::newRow("microphone, a port named") << "http://127.0.0.1:8080" << Capture::Microphone
                                              << "127.0.0.1:8080 wants to use your microphone";
    QTest::newRow("both") << "https://app.kestrune.com:443" << Capture::CameraAndMicrophone
                          << "app.kestrune.com wants to use your camera and microphone";
    QTest::newRow("screen, IPv6") << "http://[::1]:81" << Capture::Screen
                                  << "[::1]:81 wants to share your screen";
}

void TestCaptureAccess::question()
{
    QFETCH(QString, origin);
    QFETCH(Capture, what);
    QFETCH(QString, question);
    QCOMPARE(captureQuestion(QUrl(origin), what), question);
    QCOMPARE(captureDetail(what, false),
             what == Capture::Screen ? QStringLiteral("It will see the whole screen.")
                                     : QStringLiteral("The answer holds until Kestrune ends."));
}

void TestCaptureAccess::signName_data()
{
    QTest::addColumn<CaptureInUse>("inUse");
    QTest::addColumn<QString>("name");
    QTest::newRow("nothing") << CaptureInUse{} << "";
    QTest::newRow("camera") << CaptureInUse{true, false, false} << "Camera in use";
    QTest::newRow("microphone") << CaptureInUse{false, true, false} << "Microphone in use";
    QTest::newRow("both") << CaptureInUse{true, true, false} << "Camera and microphone in use";
    QTest::newRow("screen") << CaptureInUse{false, false, true} << "Screen shared";
    QTest::newRow("all") << CaptureInUse{true, true, true}
                         << "Camera and microphone in use, screen shared";
}

void TestCaptureAccess::signName()
{
    QFETCH(CaptureInUse, inUse);
    QFETCH(QString, name);
    QCOMPARE(captureSignName(inUse), name);
}

QTEST_GUILESS_MAIN(TestCaptureAccess)
#include "tst_captureaccess.moc"
