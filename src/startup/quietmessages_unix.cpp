#include "quietmessages.h"

#include <fcntl.h>
#include <unistd.h>

void silenceStandardStreams()
{
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0)
        return;
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    ::close(null);
}
