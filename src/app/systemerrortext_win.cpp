#include "systemerrortext.h"

#include "win/systemerror.h"

QString systemErrorText(int code)
{
    // The system's own code and text (FormatMessageW).
    return QString::fromStdWString(win::osErrorText(static_cast<unsigned long>(code)));
}
