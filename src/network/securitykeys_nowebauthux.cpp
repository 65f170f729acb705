#include "securitykeys.h"

void attachSecurityKeys(QWebEnginePage *) {}
