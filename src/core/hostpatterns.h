#pragma once

#include <string_view>

// Whether value is a list of host patterns as Chromium's sign-in allowlists
// read them: patterns separated by ",", each of letters, digits, ".", "-" and
// "*" (not starting with "-"), with an optional ":port". Nothing else, so that
// the list passed on as one engine switch cannot carry another (no blanks,
// quotes or a leading "-"). An empty value is no list.
bool isHostPatternList(std::u16string_view value);

// Whether host (its ASCII form) at port is one that a pattern of the valid
// list names: "*" stands for any run of characters, letters match in either
// case, and a pattern with a port names that port alone.
bool hostMatchesPatternList(std::u16string_view host, int port, std::u16string_view list);
