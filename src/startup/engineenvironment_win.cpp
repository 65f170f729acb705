#include "engineenvironment.h"

// The root rule of the sandbox, the render nodes and the NSS certificate store
// are Unix matters: nothing to add on Windows.
void preparePlatformEngineEnvironment() {}
