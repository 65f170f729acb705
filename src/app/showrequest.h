#pragma once

#include "core/launchershow.h"

class QWidget;

// Shows window once, as the request says.
void showAsRequested(QWidget *window, ShowRequest request);
