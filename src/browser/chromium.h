#pragma once

#include <QWebEngineView>

#include <functional>

class QAction;
class QWebEngineProfile;

// The browser view of the main window and of every pop-up window. Each
// command picked from its context menu is offered to OnContextMenuCommand
// first and carried out only when that leaves Result false.
class TChromium : public QWebEngineView
{
    Q_OBJECT
public:
    using ContextMenuCommand = std::function<void(QObject *Sender, QAction *command, bool &Result)>;

    TChromium(QWebEngineProfile *profile, ContextMenuCommand onContextMenuCommand,
              QWidget *parent = nullptr);

    // Asks the page to load the text as a URL given in full; reports nothing.
    void Load(const QString &url);

    const ContextMenuCommand &onContextMenuCommand() const { return m_onContextMenuCommand; }

    // Offers command to OnContextMenuCommand, as a pick from the context menu
    // is, and carries it out unless that suppresses it. The keys and mouse
    // buttons for back, forward and reload go this way too.
    void runContextMenuCommand(QAction *command);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    ContextMenuCommand m_onContextMenuCommand;
};
