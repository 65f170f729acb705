#include "directoryrefusal.h"

bool samePath(const char *a, const char *b)
{
    for (;;) {
        if (*a == '/' && *b == '/') {
            while (*a == '/')
                ++a;
            while (*b == '/')
                ++b;
            continue;
        }
        if (*a == '\0' || *b == '\0' || *a != *b)
            break;
        ++a;
        ++b;
    }
    while (*a == '/')
        ++a;
    while (*b == '/')
        ++b;
    return *a == '\0' && *b == '\0';
}
