#include "privatedisplay.h"

#include "clientrun.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace
{
// xrandr's geometry: width/mm x height/mm + x + y, at 96 dots per inch.
QString monitorGeometry(const QRect &r)
{
    return QStringLiteral("%1/%2x%3/%4+%5+%6")
        .arg(r.width())
        .arg(r.width() * 254 / 960)
        .arg(r.height())
        .arg(r.height() * 254 / 960)
        .arg(r.x())
        .arg(r.y());
}

} // namespace

PrivateDisplay::~PrivateDisplay()
{
    stopProcess(m_windowManager);
    stopProcess(m_server);
    if (m_displaySet)
        qputenv("DISPLAY", m_previousDisplay);
}

bool PrivateDisplay::fail(const QString &why)
{
    m_error = why;
    return false;
}

bool PrivateDisplay::start(const QSize &screen, const QList<QRect> &monitors, bool windowManager)
{
    // The server picks a free display itself and tells which; on a machine
    // where other servers come and go, KESTRUNE_TEST_DISPLAYS=FIRST-LAST keeps
    // it to those numbers. Without -noreset it would forget the monitors
    // whenever its last client left.
    QStringList candidates{QString()};
    const QStringList range =
        qEnvironmentVariable("KESTRUNE_TEST_DISPLAYS").split(QLatin1Char('-'));
    if (range.size() == 2) {
        candidates.clear();
        for (int n = range[0].toInt(); n <= range[1].toInt(); ++n)
            candidates << QStringLiteral(":%1").arg(n);
    }
    QByteArray number;
    for (const QString &candidate : candidates) {
        QStringList arguments{QStringLiteral("-displayfd"),
                              QStringLiteral("1"),
                              QStringLiteral("-screen"),
                              QStringLiteral("0"),
                              QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()),
                              QStringLiteral("-nolisten"),
                              QStringLiteral("tcp"),
                              QStringLiteral("-noreset")};
        if (!candidate.isEmpty())
            arguments.prepend(candidate);
        m_server.start(QStringLiteral("Xvfb"), arguments);
        if (!m_server.waitForStarted())
            return fail(QStringLiteral("Xvfb did not start"));
        number.clear();
        waitUntil(
            [&] {
                number += m_server.readAllStandardOutput();
                return number.contains('\n') || m_server.state() == QProcess::NotRunning;
            },
            10000);
        if (!number.trimmed().isEmpty())
            break;
        stopProcess(m_server);
    }
    if (number.trimmed().isEmpty())
        return fail(QStringLiteral("Xvfb named no display"));
    m_name = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
    m_previousDisplay = qgetenv("DISPLAY");
    m_displaySet = true;
    qputenv("DISPLAY", m_name.toLatin1());

    for (int i = 0; i < monitors.size(); ++i) {
        // The first takes the place of the server's one output; the others
        // are monitors of their own.
        QProcess xrandr;
        xrandr.start(QStringLiteral("xrandr"),
                     {QStringLiteral("--setmonitor"), QStringLiteral("M%1").arg(i),
                      monitorGeometry(monitors[i]),
                      i == 0 ? QStringLiteral("screen") : QStringLiteral("none")});
        if (!xrandr.waitForFinished(10000) || xrandr.exitCode() != 0)
            return fail(QStringLiteral("xrandr --setmonitor failed: ") +
                        QString::fromLocal8Bit(xrandr.readAllStandardError()));
    }
    if (this->monitors() != monitors)
        return fail(QStringLiteral("the server lists other monitors"));
    if (!windowManager)
        return true;

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_name);
    m_windowManager.setProcessEnvironment(env);
    // openbox sets its check window while it is still starting, and a window
    // mapped then may never be managed: it is up once its startup command ran.
    const QString ready = m_folder.filePath(QStringLiteral("wm-ready"));
    m_windowManager.start(QStringLiteral("openbox"),
                          {QStringLiteral("--startup"), QStringLiteral("touch '%1'").arg(ready)});
    if (!waitUntil([&] { return QFileInfo::exists(ready); }, 10000))
        return fail(QStringLiteral("openbox did not come up"));
    return true;
}

QList<QRect> PrivateDisplay::monitors() const
{
    // " 0: M0 1920/508x1080/286+0+0  screen"
    static const QRegularExpression line(
        QStringLiteral("^\\s*\\d+: \\S+ (\\d+)/\\d+x(\\d+)/\\d+\\+(\\d+)\\+(\\d+)"),
        QRegularExpression::MultilineOption);
    QList<QRect> found;
    const QString out =
        QString::fromLatin1(runTool(QStringLiteral("xrandr"), {QStringLiteral("--listmonitors")}));
    for (auto it = line.globalMatch(out); it.hasNext();) {
        const auto m = it.next();
        found << QRect(m.captured(3).toInt(), m.captured(4).toInt(), m.captured(1).toInt(),
                       m.captured(2).toInt());
    }
    return found;
}

QImage PrivateDisplay::grab(const QRect &rect) const
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("screen.png"));
    runTool(QStringLiteral("import"),
            {QStringLiteral("-display"), m_name, QStringLiteral("-window"), QStringLiteral("root"),
             QStringLiteral("-crop"),
             QStringLiteral("%1x%2+%3+%4")
                 .arg(rect.width())
                 .arg(rect.height())
                 .arg(rect.x())
                 .arg(rect.y()),
             QStringLiteral("+repage"), QStringLiteral("png24:") + file});
    return QImage(file).convertToFormat(QImage::Format_RGB32);
}
