#pragma once

#include <QWebEnginePage>

// The page of every browser view: opens the windows that scripts ask for as
// pop-up windows, and keeps the page's console to itself.
class TWebPage : public QWebEnginePage
{
    Q_OBJECT
public:
    TWebPage(QWebEngineProfile *profile, QObject *parent);

protected:
    QWebEnginePage *createWindow(WebWindowType type) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &, int,
                                  const QString &) override
    {
    }
};
