#include "app/application.h"
#include "app/caretrest.h"
#include "app/errorboxes.h"
#include "app/qttranslations.h"
#include "app/sessionend.h"
#include "app/showrequest.h"
#include "client/mainwindow.h"
#include "frame/kestrune.h"
#include "network/proxyswitches.h"
#include "network/singlesignon.h"
#include "settings/settings.h"
#include "startup/displayopening.h"
#include "startup/engineenvironment.h"
#include "startup/enginefiles.h"
#include "startup/quietmessages.h"
#include "startup/sessionbus.h"

#include <QPointer>

#include <exception>
#include <optional>

int main(int argc, char *argv[])
{
    SessionEnd::holdSignals();
    installQuietMessageHandler();
    std::optional<DisplayOpening> opening(std::in_place, argc, argv);
    silenceStandardStreams();
    // The engine reads its switches once, when it starts: settings.ini's
    // part of them is read before.
    readSettingsFrom(ownSettingsPath());
    prepareEngineEnvironment();
    passSingleSignOnServers();
    addProxySwitches();
    // The client writes no files, compiled shaders included.
    QCoreApplication::setAttribute(Qt::AA_DisableShaderDiskCache);
    TApplication app(argc, argv);
    tellWithoutSessionBus();
    tellDroppedEngineSwitches();
    opening.reset();
    installQtTranslations(&app);

    // Before the first page, which takes the caret's blink as it is then.
    CaretRest caretRest(desktopCaretBlink());

    SessionEnd sessionEnd;
    QObject::connect(&sessionEnd, &SessionEnd::ended, &TApplication::Terminate);

    try {
        checkEngineFiles();
        makeMainWindow(); // sets Kestrune while it is being made
    } catch (...) {
        Kestrune = nullptr; // a window that failed to be made is gone already
        showStartupError(std::current_exception());
        return 1;
    }

    // The main window answers for the application from now on.
    TApplication::setMainForm(Kestrune);
    sessionEnd.setCloseQuery([window = QPointer<TKestrune>(Kestrune)](bool &CanClose) {
        if (window)
            window->FormCloseQuery(window, CanClose);
    });
    // The same teardown as after the loop, for an end that cannot wait for it.
    sessionEnd.setTeardown([] {
        delete Kestrune;
        releaseSettings();
    });

    // The session may have ended while start-up showed an error box.
    if (!TApplication::Terminated())
        showAsRequested(Kestrune, launcherShowRequest());
    const int code = TApplication::Run();

    delete Kestrune;
    releaseSettings();
    return code; // the engine shuts down with the application object
}
