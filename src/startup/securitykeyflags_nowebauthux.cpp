#include "securitykeyflags.h"

QByteArray securityKeyFlags()
{
    return QByteArrayLiteral("--disable-blink-features=WebAuth");
}
