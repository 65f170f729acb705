#pragma once

#include <QWidget>

class QAction;
class QWebEngineProfile;
class TChromium;

// The main window: the browser below the caption strip.
class TKestrune : public QWidget
{
    Q_OBJECT
public:
    explicit TKestrune(QWidget *parent = nullptr);
    ~TKestrune() override;

    TChromium *Chromium1 = nullptr;

    // Reads the settings and hands the start URL to the browser.
    void FormCreate(QObject *Sender);
    // The window's close query: refuses every close request.
    void FormCloseQuery(QObject *Sender, bool &CanClose);
    // Lays the browser out for the current state and size.
    void FormResize(QObject *Sender);
    // Answers a command picked from a browser's context menu: Result true
    // suppresses it.
    void Chromium1ContextMenuCommand(QObject *Sender, QAction *command, bool &Result);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QWebEngineProfile *m_profile;
};

// The one main window, set while it is being made.
extern TKestrune *Kestrune;
