#pragma once

class QWebEnginePage;

// Shows the boxes of page's security-key requests (WebAuthn) where the engine
// hands them to the client (Qt 6.7 and later, securitykeys_webauthux.cpp). An
// older engine hands none over (securitykeys_nowebauthux.cpp): its flags
// leave pages without the interface (startup/securitykeyflags.h).
void attachSecurityKeys(QWebEnginePage *page);
