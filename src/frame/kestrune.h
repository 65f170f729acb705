#pragma once

#include "windowdrag.h"

#include <QWidget>

#include <functional>

class CaptionControl;
class CaptureSign;
class PageHostLabel;
class QAction;
class QWebEngineProfile;
class TChromium;

// The main window: a frameless window with its own caption strip (logo, the
// sign of what the pages capture, "_", maximize or restore image, "x"), an invisible sizing grip in
// the bottom-right corner, and the browser below the strip. Only "x" ends it.
class TKestrune : public QWidget
{
    Q_OBJECT
public:
    // Takes profile, on which every page of the client runs.
    explicit TKestrune(QWebEngineProfile *profile, QWidget *parent = nullptr);
    ~TKestrune() override;

    QWebEngineProfile *profile() const { return m_profile; }

    // Asked first when "x" is clicked, before the pages: calls quit to go on
    // quitting, keep to stay.
    using QuitQuestion =
        std::function<void(std::function<void()> quit, std::function<void()> keep)>;
    void setQuitQuestion(QuitQuestion question) { m_quitQuestion = std::move(question); }

    TChromium *Chromium1 = nullptr;
    CaptionControl *Label1 = nullptr; // "x"
    CaptionControl *LogoImage = nullptr;
    CaptionControl *Label2 = nullptr; // "_"
    QWidget *ResizeBtn = nullptr;
    CaptionControl *MaximizeBtn = nullptr;
    CaptionControl *RestoreBtn = nullptr;
    PageHostLabel *PageHost = nullptr; // whose page it is, where not the service's
    // What the pages capture, left of "_"; hidden while nothing.
    CaptureSign *InUseSign = nullptr;

    // Reads the settings and hands the start URL to the browser.
    void FormCreate(QObject *Sender);
    // The window's close query: refuses every close request.
    void FormCloseQuery(QObject *Sender, bool &CanClose);
    // Lays the controls out for the current state and size.
    void FormResize(QObject *Sender);
    // Toggles between normal and maximized.
    void Restore(QObject *Sender);
    void Minimize(QObject *Sender);
    // Ends the application without a close query, once the quit question
    // has let it go and every page has let go of its unsaved work (a page's
    // beforeunload handlers).
    void Close(QObject *Sender);
    // A press on the background starts moving the window; on the grip, sizing it.
    void MoveWindow(QObject *Sender, Qt::MouseButton Button, const QPoint &globalPos);
    void Resize(QObject *Sender, Qt::MouseButton Button, const QPoint &globalPos);
    // Answers a command picked from a browser's context menu: Result true
    // suppresses it.
    void Chromium1ContextMenuCommand(QObject *Sender, QAction *command, bool &Result);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void leavePages();

    QWebEngineProfile *m_profile;
    QuitQuestion m_quitQuestion;
    WindowDrag m_drag;
    bool m_leaving = false; // "x" is asking
};

// The one main window, set while it is being made.
extern TKestrune *Kestrune;
