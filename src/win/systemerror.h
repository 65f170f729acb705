#pragma once

#include <string>

namespace win
{

// The system's own text for an error code (FormatMessageW), without the line
// break and full stop at its end; empty when the system has none.
std::wstring SysErrorMessage(unsigned long code);

// The message of an operating-system error: "System Error.  Code: N.", a line
// break, and the system's text for the code.
std::wstring osErrorText(unsigned long code);

} // namespace win
