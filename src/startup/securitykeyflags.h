#pragma once

#include <QByteArray>

// The engine's flags for a page's security-key requests (WebAuthn). An engine
// that hands them to the client (Qt 6.7 and later) needs none
// (securitykeyflags_webauthux.cpp). An older one would wait for a key with
// nothing on the screen until the page's timeout, and refuse every request in
// the meantime as "already pending": it is started without the interface
// (securitykeyflags_nowebauthux.cpp), so that a page that looks for it offers
// another way to sign in.
QByteArray securityKeyFlags();
