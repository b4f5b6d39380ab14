// Addresses as the fetch needs them: split into their parts, shown and stored without the user's
// name and password, and the proxy the environment names for them, decided here so that a
// failure can say whether the proxy or the server could not be reached.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tabulon {

// The parts of "scheme://user:password@host:port/path?query#fragment"; a part the address does
// not have is empty. The views point into the address given.
struct UrlParts {
  std::string_view scheme;     // "https"; empty for an address without "scheme://"
  std::string_view user_info;  // "user:password", without its '@'
  std::string_view authority;  // "host:port", the user info left out
  std::string_view host;       // the authority without its port; an IPv6 address unbracketed
  std::string_view path;       // from the authority's end to any query or fragment
  std::string_view rest;       // the query and fragment, from their '?' or '#'
};
UrlParts SplitUrl(std::string_view url);

// `url` with its user info, if it has any, written as "***": "https://***@host/a.csv". The only
// form in which an address is ever shown or stored.
std::string RedactedUrl(std::string_view url);

// `url` without its user info, and the name and password it held (percent-decoded), for a
// transfer that passes them apart from the address.
struct Credentials {
  std::string url;
  std::optional<std::string> user;
  std::optional<std::string> password;
};
Credentials SplitCredentials(std::string_view url);

// Reads an environment variable: its value, or null when it is unset.
using EnvironmentReader = std::function<const char*(const char*)>;

// The proxy an https:// address goes through, as curl reads the environment: https_proxy (or
// HTTPS_PROXY), else all_proxy (or ALL_PROXY); none when the host is one that no_proxy (or
// NO_PROXY) names. no_proxy is a list separated by commas or blanks: "*" names every host; a
// name names itself and the hosts of its domain (with or without a leading '.'); an IP address
// names itself, and an IPv4 address with a prefix length ("10.0.0.0/8") the addresses in it.
std::optional<std::string> ProxyFor(std::string_view url, const EnvironmentReader& environment);

// Whether `no_proxy` names `host` (unbracketed), by the rules above.
bool NoProxyNames(std::string_view no_proxy, std::string_view host);

}  // namespace tabulon
