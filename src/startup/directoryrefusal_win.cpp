#include "directoryrefusal.h"

// Nothing is refused on Windows.
void refuseToCreate(const QStringList &) {}
