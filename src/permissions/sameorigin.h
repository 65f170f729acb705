#pragma once

class QUrl;

// Whether a and b are one origin: scheme, host and port (a scheme's default
// port counts as given). An origin without a host is no one's.
bool sameOrigin(const QUrl &a, const QUrl &b);
