#pragma once

#include <string_view>

// The 32-bit signed integer that text denotes, or def when it denotes none.
// Leading U+0020 spaces are skipped; then one optional "+" or "-", then either
// ASCII decimal digits (-2147483648 to 2147483647) or a hexadecimal prefix
// ("$", "x", "X", "0x", "0X") with hex digits whose value fits in 32 bits, read
// as two's complement. The digits must run to the end of the text.
//
// Plain C++, so that the Windows units (src/win) read switches by the same
// code as the rest of the client.
int StrToIntDef(std::u16string_view text, int def);
