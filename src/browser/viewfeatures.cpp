#include "viewfeatures.h"

#include "chromium.h"
#include "crashrecovery.h"
#include "fullscreen.h"
#include "printhandler.h"
#include "reconnect.h"

void attachViewFeatures(TChromium *view, QWidget *window, std::function<QString()> fallbackUrl)
{
    new PrintHandler(view);
    new Reconnect(view);
    new CrashRecovery(view, std::move(fallbackUrl));
    new FullScreen(window, view->page());
}
