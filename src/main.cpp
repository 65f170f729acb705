#include "app/application.h"
#include "app/engineenvironment.h"
#include "app/enginefiles.h"
#include "app/errorboxes.h"
#include "app/quietmessages.h"
#include "app/sessionend.h"
#include "app/settings.h"
#include "app/showrequest.h"
#include "window/kestrune.h"

#include <exception>

int main(int argc, char *argv[])
{
    SessionEnd::holdSignals();
    installQuietMessageHandler();
    silenceStandardStreams();
    prepareEngineEnvironment();
    // The client writes no files, compiled shaders included.
    QCoreApplication::setAttribute(Qt::AA_DisableShaderDiskCache);
    TApplication app(argc, argv);

    SessionEnd sessionEnd;
    QObject::connect(&sessionEnd, &SessionEnd::ended, &TApplication::Terminate);

    try {
        checkEngineFiles();
        new TKestrune; // sets Kestrune while it is being made
    } catch (...) {
        Kestrune = nullptr; // a window that failed to be made is gone already
        showStartupError(std::current_exception());
        return 1;
    }

    showAsRequested(Kestrune, launcherShowRequest());
    const int code = app.exec();

    delete Kestrune;
    releaseSettings();
    return code; // the engine shuts down with the application object
}
