// What a page can draw on the path the client chose for this machine: on one
// without a graphics processor it draws in software, makes no OpenGL context,
// and a page still draws a 2D canvas, gets WebGL exactly when the engine's own
// GL path would give it (and then draws a triangle) and plays a video; the
// screen shows them. A user's own choice of scene graph is kept.
#include "privaterun.h"
#include "startup/renderpath.h"

#include <QDir>
#include <QTest>
#include <QUrlQuery>

namespace
{
// A red 2D canvas, a WebGL canvas cleared black with a green triangle over all
// of it, and a video recorded from a canvas in the page (blue and yellow
// frames, half a second) played to its end, side by side at the top left.
// What it saw goes to /report as a query.
const QByteArray DrawingPage = R"(<!doctype html><html><head><meta charset="utf-8">
<title>Drawing</title><style>html,body{margin:0;background:#fff;overflow:hidden}
canvas,video{position:fixed;top:0;width:100px;height:100px}</style></head><body>
<canvas id="c2d" width="100" height="100" style="left:0"></canvas>
<canvas id="gl" width="100" height="100" style="left:120px"></canvas>
<video id="v" width="100" height="100" muted style="left:240px"></video>
<script>
var out = {};
function send() { fetch('/report?' + new URLSearchParams(out)); }
var c = document.getElementById('c2d').getContext('2d');
c.fillStyle = 'rgb(200,30,40)'; c.fillRect(0, 0, 100, 100);
out.canvas = Array.from(c.getImageData(50, 50, 1, 1).data).join(',');
var gl = document.getElementById('gl').getContext('webgl');
out.webgl = gl ? 'yes' : 'no';
if (gl) {
  var vs = gl.createShader(gl.VERTEX_SHADER);
  gl.shaderSource(vs, 'attribute vec2 p;void main(){gl_Position=vec4(p,0.,1.);}');
  gl.compileShader(vs);
  var fs = gl.createShader(gl.FRAGMENT_SHADER);
  gl.shaderSource(fs, 'precision mediump float;void main(){gl_FragColor=vec4(0.,.8,.2,1.);}');
  gl.compileShader(fs);
  var pr = gl.createProgram(); gl.attachShader(pr, vs); gl.attachShader(pr, fs);
  gl.linkProgram(pr); gl.useProgram(pr);
  gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
  gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1,-1, 3,-1, -1,3]), gl.STATIC_DRAW);
  var l = gl.getAttribLocation(pr, 'p'); gl.enableVertexAttribArray(l);
  gl.vertexAttribPointer(l, 2, gl.FLOAT, false, 0, 0);
  gl.clearColor(0, 0, 0, 1); gl.clear(gl.COLOR_BUFFER_BIT); gl.drawArrays(gl.TRIANGLES, 0, 3);
  var px = new Uint8Array(4); gl.readPixels(50, 50, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, px);
  out.webglPixel = Array.from(px).join(',');
}
try {
  var src = document.createElement('canvas'); src.width = 64; src.height = 64;
  var sc = src.getContext('2d'), n = 0;
  var rec = new MediaRecorder(src.captureStream(25), {mimeType: 'video/webm;codecs=vp8'});
  var chunks = [];
  rec.ondataavailable = function (e) { chunks.push(e.data); };
  rec.onstop = function () {
    var v = document.getElementById('v');
    v.onended = function () { out.video = 'ended'; out.videoTime = v.currentTime; send(); };
    v.onerror = function () { out.video = 'error ' + (v.error && v.error.code); send(); };
    v.src = URL.createObjectURL(new Blob(chunks, {type: 'video/webm'}));
    v.play().catch(function (e) { out.video = 'refused ' + e; send(); });
  };
  var t = setInterval(function () {
    sc.fillStyle = n++ % 2 ? 'rgb(0,0,255)' : 'rgb(255,255,0)'; sc.fillRect(0, 0, 64, 64);
  }, 40);
  rec.start(); setTimeout(function () { rec.stop(); clearInterval(t); }, 500);
} catch (e) { out.video = 'no recorder ' + e; send(); }
</script></body></html>)";

bool near(const QColor &c, int r, int g, int b)
{
    return qAbs(c.red() - r) <= 12 && qAbs(c.green() - g) <= 12 && qAbs(c.blue() - b) <= 12;
}

// The variables that decide the path, as a user may have set them or not.
const QStringList PathVariables = {
    QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("QSG_RHI_BACKEND"),
    QStringLiteral("QT_XCB_GL_INTEGRATION"), QStringLiteral("LIBGL_ALWAYS_SOFTWARE")};

struct Drawing {
    QUrlQuery report;
    QImage screen;       // the page's top left, 340 x 100
    bool madeSoftwareGl; // an OpenGL context in llvmpipe in the client (its threads)
    QByteArray helper;   // the engine helper's environment, NUL-separated
};

// Runs the client on the drawing page with userVariables ("NAME=value") added.
bool draw(const QStringList &userVariables, Drawing &drawing)
{
    PrivateRun run;
    for (const QString &name : PathVariables)
        run.client.environment().remove(name);
    for (const QString &v : userVariables)
        run.client.environment().insert(v.section(QLatin1Char('='), 0, 0),
                                        v.section(QLatin1Char('='), 1));
    run.server.serveHtml("/draw", DrawingPage);
    run.home.applyTo(run.client.environment());
    run.client.writeSettings("[Browser]\nDefaultURL=" + run.server.url("/draw") + "\n");
    if (!run.client.start() || !run.client.waitForMainWindow() ||
        !waitUntil([&] { return run.server.count("/report") > 0; }, 30000)) {
        qWarning("no report from the page");
        return false;
    }
    drawing.report = QUrlQuery(QString::fromUtf8(run.server.requestsFor("/report")[0].query()));
    // The video's last frame stays; give the screen a moment to show it.
    const QPoint origin = run.page(0, 0);
    waitUntil(
        [&] {
            drawing.screen = grabScreen(QRect(origin, QSize(340, 100)));
            return !near(drawing.screen.pixelColor(290, 50), 255, 255, 255);
        },
        5000);
    drawing.madeSoftwareGl = false;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(run.client.pid());
    for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks + QLatin1Char('/') + task + QStringLiteral("/comm"));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().startsWith("llvmpipe"))
            drawing.madeSoftwareGl = true;
    }
    drawing.helper.clear();
    for (qint64 pid : run.client.processTree()) {
        if (!commandLine(pid).contains("QtWebEngineProcess"))
            continue;
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        if (environ.open(QIODevice::ReadOnly))
            drawing.helper = environ.readAll();
        break;
    }
    return quitClient(run.client) == 0;
}

bool hasVariable(const QByteArray &environ, const QByteArray &setting)
{
    return environ.split('\0').contains(setting);
}
} // namespace

class TestDrawing : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void pageDraws_data();
    void pageDraws();

private:
    bool m_software = false;
    QString m_glWebgl; // whether the engine's GL path gives pages WebGL here
};

void TestDrawing::initTestCase()
{
    m_software = chooseRenderPath(renderNodeDrivers(QStringLiteral("/sys/class/drm")),
                                  qgetenv("LIBGL_ALWAYS_SOFTWARE")) == RenderPath::Software;
    qInfo("this machine: %s", m_software ? "no graphics processor" : "a graphics processor");
    // The engine's own choice on this machine, with Qt Quick on OpenGL.
    Drawing gl;
    QVERIFY(draw({QStringLiteral("QT_QUICK_BACKEND=rhi")}, gl));
    m_glWebgl = gl.report.queryItemValue(QStringLiteral("webgl"));
    qInfo("WebGL on the GL path: %s", qPrintable(m_glWebgl));
    QVERIFY(!m_glWebgl.isEmpty());
}

void TestDrawing::pageDraws_data()
{
    QTest::addColumn<QStringList>("user");
    QTest::addColumn<bool>("usersChoice"); // the user picked the scene graph

    QTest::newRow("chosen for the machine") << QStringList() << false;
    QTest::newRow("user picked Qt Quick on OpenGL")
        << QStringList{QStringLiteral("QT_QUICK_BACKEND=rhi")} << true;
    QTest::newRow("user forced Mesa into software")
        << QStringList{QStringLiteral("LIBGL_ALWAYS_SOFTWARE=1")} << false;
}

void TestDrawing::pageDraws()
{
    QFETCH(QStringList, user);
    QFETCH(bool, usersChoice);
    const bool software =
        !usersChoice && (m_software || user.contains(QStringLiteral("LIBGL_ALWAYS_SOFTWARE=1")));
    Drawing d;
    QVERIFY(draw(user, d));
    qInfo("page saw: %s", qPrintable(d.report.toString(QUrl::FullyDecoded)));

    // The path taken: software makes no GL context and hands the software
    // scene graph to the engine's helpers; OpenGL on a machine without a
    // graphics processor is llvmpipe.
    QCOMPARE(d.madeSoftwareGl, !software && m_software);
    QCOMPARE(hasVariable(d.helper, "QT_QUICK_BACKEND=software"), software);
    QCOMPARE(hasVariable(d.helper, "QT_XCB_GL_INTEGRATION=none"), software);
    if (usersChoice)
        QVERIFY(hasVariable(d.helper, "QT_QUICK_BACKEND=rhi"));

    // What the page drew, as it read it back and as the screen shows it.
    QCOMPARE(d.report.queryItemValue(QStringLiteral("canvas"), QUrl::FullyDecoded),
             QStringLiteral("200,30,40,255"));
    QVERIFY2(near(d.screen.pixelColor(50, 50), 200, 30, 40), "the 2D canvas is not on the screen");
    QCOMPARE(d.report.queryItemValue(QStringLiteral("webgl")), m_glWebgl);
    if (m_glWebgl == QLatin1String("yes")) {
        QCOMPARE(d.report.queryItemValue(QStringLiteral("webglPixel"), QUrl::FullyDecoded),
                 QStringLiteral("0,204,51,255"));
        QVERIFY2(near(d.screen.pixelColor(170, 50), 0, 204, 51), "no triangle on the screen");
    }
    QCOMPARE(d.report.queryItemValue(QStringLiteral("video")), QStringLiteral("ended"));
    QVERIFY(d.report.queryItemValue(QStringLiteral("videoTime")).toDouble() > 0.2);
    const QColor frame = d.screen.pixelColor(290, 50);
    QVERIFY2(
        near(frame, 0, 0, 255) || near(frame, 255, 255, 0),
        qPrintable(
            QStringLiteral("the video's last frame is not on the screen: %1").arg(frame.name())));
}

QTEST_MAIN(TestDrawing)
#include "tst_drawing.moc"
