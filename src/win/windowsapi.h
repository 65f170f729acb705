#pragma once

// <windows.h> for the Windows units and their callers. Without NOMINMAX it
// defines min and max as macros, which break std::min and std::max in every
// file that includes it.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
