#include "viewfeatures.h"

#include "browserkeys.h"
#include "chromium.h"
#include "crashrecovery.h"
#include "fullscreen.h"
#include "printhandler.h"
#include "reconnect.h"

void attachViewFeatures(TChromium *view, QWidget *window, std::function<QString()> fallbackUrl)
{
    auto *printer = new PrintHandler(view);
    new Reconnect(view);
    new CrashRecovery(view, std::move(fallbackUrl));
    new FullScreen(window, view->page());
    new BrowserKeys(view, window, printer);
}
