#pragma once

#include <string>
#include <string_view>

// The proxy keys of settings.ini in the engine's (Chromium's) syntax. Each
// check gives why a value is not one the engine would take, empty when it
// is. A value never holds white space or quotes, nor starts with "-": it goes
// to the engine as one switch among others, and must not become several.

// ProxyServer: "host:port", "scheme://host:port", "direct://", or per URL
// scheme "http=host:port;https=host:port" (a proxy scheme being http, https,
// socks, socks4 or socks5).
std::string proxyServerProblem(std::u16string_view value);
// ProxyPacUrl: an http, https or file URL of a PAC script.
std::string proxyPacUrlProblem(std::u16string_view value);
// ProxyBypassList: entries separated by ";" (or ","), each "<local>",
// "<-loopback>", a host with "*" wildcards, an IP address or a CIDR block,
// each with an optional scheme:// and :port.
std::string proxyBypassListProblem(std::u16string_view value);
