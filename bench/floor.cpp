// The least this engine can do: one bare view in a plain window showing the
// URL given as the only argument. The benchmark measures our client against it.
#include <QApplication>
#include <QSocketNotifier>
#include <QUrl>
#include <QWebEngineView>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
int signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
}

// The benchmark ends every program with SIGTERM and times the teardown; the
// client tears down in order on it, so the floor must too, or its figure
// would be that of a killed process.
void quitOnTerm(QObject *parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, parent);
    QObject::connect(notifier, &QSocketNotifier::activated, [] { QCoreApplication::exit(0); });
    struct sigaction action {
    };
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
}
} // namespace

int main(int argc, char *argv[])
{
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    quitOnTerm(&app);
    QWebEngineView view;
    view.setWindowTitle(QStringLiteral("Floor"));
    view.resize(1040, 638);
    view.load(QUrl(app.arguments().value(1)));
    view.show();
    return app.exec();
}
