// The least this engine can do: one bare view in a plain window showing the
// URL given as the only argument. The benchmark measures our client against it.
#include <QApplication>
#include <QUrl>
#include <QWebEngineView>

#include <unistd.h>

int main(int argc, char *argv[])
{
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    QWebEngineView view;
    view.setWindowTitle(QStringLiteral("Floor"));
    view.resize(1040, 638);
    view.load(QUrl(app.arguments().value(1)));
    view.show();
    return app.exec();
}
