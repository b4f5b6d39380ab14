// Splitting addresses, keeping their credentials out of sight, and the environment's proxy.
#include "platform/net/url.hpp"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

namespace tabulon {
namespace {

constexpr std::string_view kSchemeEnd = "://";
constexpr char kHidden[] = "***";

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return LowerAscii(x) == LowerAscii(y);
         });
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "%40" as '@', as an address writes a character its user info may not hold; a '%' that is not
// followed by two hex digits stays as it is.
std::string PercentDecoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
        HexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The host of an authority: "[::1]:8443" gives "::1", "host:443" gives "host".
std::string_view HostOf(std::string_view authority) {
  if (authority.starts_with('[')) {
    const std::size_t close = authority.find(']');
    return authority.substr(1,
                            close == std::string_view::npos ? std::string_view::npos : close - 1);
  }
  return authority.substr(0, authority.find(':'));
}

const char* NonEmpty(const EnvironmentReader& environment, const char* name) {
  const char* value = environment(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

// Whether `address` lies within `network`/`bits`, both of `family`; a network without a prefix
// length names its one address.
bool WithinNetwork(int family, std::string_view address, std::string_view network) {
  std::array<unsigned char, 16> a{};
  std::array<unsigned char, 16> n{};
  const std::size_t slash = network.find('/');
  const int width = family == AF_INET ? 32 : 128;
  int bits = width;
  if (slash != std::string_view::npos) {
    bits = std::atoi(std::string(network.substr(slash + 1)).c_str());
    if (bits <= 0 || bits > width) bits = width;
    network = network.substr(0, slash);
  }
  if (inet_pton(family, std::string(address).c_str(), a.data()) != 1 ||
      inet_pton(family, std::string(network).c_str(), n.data()) != 1) {
    return false;
  }
  for (int bit = 0; bit < bits; ++bit) {
    const auto byte = static_cast<std::size_t>(bit / 8);
    const int mask = 0x80 >> (bit % 8);
    if ((a[byte] & mask) != (n[byte] & mask)) return false;
  }
  return true;
}

bool IsAddress(int family, std::string_view host) {
  std::array<unsigned char, 16> bytes{};
  return inet_pton(family, std::string(host).c_str(), bytes.data()) == 1;
}

// A name of no_proxy names the host itself, or a domain the host is in.
bool NamesHost(std::string_view name, std::string_view host) {
  if (name.ends_with('.')) name.remove_suffix(1);
  if (name.starts_with('.')) name.remove_prefix(1);
  if (name.empty()) return false;
  if (name.size() == host.size()) return SameIgnoringCase(name, host);
  return name.size() < host.size() && host[host.size() - name.size() - 1] == '.' &&
         SameIgnoringCase(name, host.substr(host.size() - name.size()));
}

}  // namespace

UrlParts SplitUrl(std::string_view url) {
  UrlParts parts;
  const std::size_t scheme_end = url.find(kSchemeEnd);
  if (scheme_end != std::string_view::npos &&
      url.substr(0, scheme_end).find('/') == std::string_view::npos) {
    parts.scheme = url.substr(0, scheme_end);
    url.remove_prefix(scheme_end + kSchemeEnd.size());
  }
  const std::size_t authority_end = std::min(url.find_first_of("/?#"), url.size());
  std::string_view authority = url.substr(0, authority_end);
  url.remove_prefix(authority_end);
  const std::size_t at = authority.rfind('@');
  if (at != std::string_view::npos) {
    parts.user_info = authority.substr(0, at);
    authority.remove_prefix(at + 1);
  }
  parts.authority = authority;
  parts.host = HostOf(authority);
  const std::size_t path_end = std::min(url.find_first_of("?#"), url.size());
  parts.path = url.substr(0, path_end);
  parts.rest = url.substr(path_end);
  return parts;
}

std::string RedactedUrl(std::string_view url) {
  const UrlParts parts = SplitUrl(url);
  if (parts.user_info.empty()) return std::string(url);  // nothing to hide
  std::string shown = parts.scheme.empty() ? "" : std::string(parts.scheme) + "://";
  return shown + kHidden + "@" + std::string(parts.authority) + std::string(parts.path) +
         std::string(parts.rest);
}

Credentials SplitCredentials(std::string_view url) {
  const UrlParts parts = SplitUrl(url);
  Credentials credentials;
  credentials.url = (parts.scheme.empty() ? "" : std::string(parts.scheme) + "://") +
                    std::string(parts.authority) + std::string(parts.path) +
                    std::string(parts.rest);
  if (parts.user_info.empty()) return credentials;
  const std::size_t colon = parts.user_info.find(':');
  credentials.user = PercentDecoded(parts.user_info.substr(0, colon));
  if (colon != std::string_view::npos) {
    credentials.password = PercentDecoded(parts.user_info.substr(colon + 1));
  }
  return credentials;
}

bool NoProxyNames(std::string_view no_proxy, std::string_view host) {
  if (no_proxy == "*") return true;
  if (host.ends_with('.')) host.remove_suffix(1);
  const int family = IsAddress(AF_INET, host) ? AF_INET : IsAddress(AF_INET6, host) ? AF_INET6 : 0;
  while (!no_proxy.empty()) {
    const std::size_t start = no_proxy.find_first_not_of(", \t");
    if (start == std::string_view::npos) break;
    no_proxy.remove_prefix(start);
    const std::size_t end = std::min(no_proxy.find_first_of(", \t"), no_proxy.size());
    const std::string_view name = no_proxy.substr(0, end);
    no_proxy.remove_prefix(end);
    if (name == "*") return true;
    if (family == 0 ? NamesHost(name, host) : WithinNetwork(family, host, name)) return true;
  }
  return false;
}

std::optional<std::string> ProxyFor(std::string_view url, const EnvironmentReader& environment) {
  const UrlParts parts = SplitUrl(url);
  if (!SameIgnoringCase(parts.scheme, "https")) return std::nullopt;
  const char* proxy = nullptr;
  for (const char* name : {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
    proxy = NonEmpty(environment, name);
    if (proxy != nullptr) break;
  }
  if (proxy == nullptr) return std::nullopt;
  const char* no_proxy = NonEmpty(environment, "no_proxy");
  if (no_proxy == nullptr) no_proxy = NonEmpty(environment, "NO_PROXY");
  if (no_proxy != nullptr && NoProxyNames(no_proxy, parts.host)) return std::nullopt;
  return std::string(proxy);
}

}  // namespace tabulon
