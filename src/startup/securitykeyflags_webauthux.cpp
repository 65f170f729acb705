#include "securitykeyflags.h"

QByteArray securityKeyFlags()
{
    return {};
}
