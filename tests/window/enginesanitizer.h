#pragma once

// For a test whose engine has shown a page, under the sanitizer build. The
// engine's own code, built without the sanitizer, frees parts of a page that
// has shown something with a sized delete of another size, and keeps about
// 1.8 kB of every such page to the end of the process, all in frames without
// names to suppress. Neither is what the tests look at. Included by one file
// of a test program only: it defines the sanitizer's options.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>

extern "C" const char *__asan_default_options()
{
    return "new_delete_type_mismatch=0";
}
struct EngineLeaksUnreported {
    EngineLeaksUnreported() { __lsan_disable(); }
    ~EngineLeaksUnreported() { __lsan_enable(); }
};
#else
struct EngineLeaksUnreported {
};
#endif
