#pragma once

#include <string>
#include <string_view>

// The start URL's text as a browser takes a URL given in full: leading and
// trailing spaces and control characters dropped, tabs and line breaks
// removed. No scheme is guessed and nothing else is changed.
std::u16string urlTextOf(std::u16string_view text);

// What a start URL (after urlTextOf()) is to the engine, as far as the client
// can tell without it: what the engine cannot read as a URL leaves the page
// empty; only http and https reach a server.
enum class StartAddress {
    Web,         // http or https with a host
    Empty,       // nothing to load
    NoScheme,    // no "scheme:" in front: a relative address, which the engine refuses
    BadWebUrl,   // http or https whose host or port cannot be one
    OtherScheme, // file:, javascript:, data:, a scheme of another program ...
};
StartAddress startAddressOf(std::u16string_view url);
