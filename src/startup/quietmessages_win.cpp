#include "quietmessages.h"

// Left as they are on Windows.
void silenceStandardStreams() {}
