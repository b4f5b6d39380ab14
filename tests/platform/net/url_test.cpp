// Addresses: what is hidden when one is shown, the credentials passed apart from it, and the
// proxy the environment names for it.
#include "platform/net/url.hpp"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "tests/support/cases.hpp"

namespace tabulon {
namespace {

using testing::ForEachCase;

TEST(Url, TheUserInfoIsNeverShown) {
  struct Case {
    const char* what;
    std::string url;
    std::string shown;
  };
  const Case cases[] = {
      {"none", "https://h.test/a.csv", "https://h.test/a.csv"},
      {"a name and password", "https://kim:s3cret@h.test/a.csv", "https://***@h.test/a.csv"},
      {"a name alone, a port", "https://kim@h.test:8443/a.csv", "https://***@h.test:8443/a.csv"},
      {"an '@' in the password", "https://kim:a@b@h.test/", "https://***@h.test/"},
      {"an '@' in the path is no user info", "https://h.test/a@b.csv", "https://h.test/a@b.csv"},
      {"nor in the query", "https://h.test?to=kim@x", "https://h.test?to=kim@x"},
      {"a proxy without a scheme", "kim:pw@proxy:3128", "***@proxy:3128"},
      {"no path", "https://kim:pw@h.test", "https://***@h.test"},
  };
  ForEachCase(cases, [](const Case& c) { EXPECT_EQ(RedactedUrl(c.url), c.shown); });
}

TEST(Url, CredentialsArePassedApartFromTheAddress) {
  struct Case {
    const char* what;
    std::string url;
    std::string without;
    std::optional<std::string> user;
    std::optional<std::string> password;
  };
  const Case cases[] = {
      {"none", "https://h.test/a.csv?x#y", "https://h.test/a.csv?x#y", std::nullopt, std::nullopt},
      {"both", "https://kim:s3cret@h.test/a.csv", "https://h.test/a.csv", "kim", "s3cret"},
      {"a name alone", "https://kim@h.test/", "https://h.test/", "kim", std::nullopt},
      {"percent-encoded", "https://k%40m:a%3Ab%zz@h.test/", "https://h.test/", "k@m", "a:b%zz"},
  };
  ForEachCase(cases, [](const Case& c) {
    const Credentials credentials = SplitCredentials(c.url);
    EXPECT_EQ(credentials.url, c.without);
    EXPECT_EQ(credentials.user, c.user);
    EXPECT_EQ(credentials.password, c.password);
  });
}

TEST(Url, TheHostIsTheAuthorityWithoutUserInfoOrPort) {
  struct Case {
    const char* what;
    std::string url;
    std::string host;
    std::string path;
  };
  const Case cases[] = {
      {"a name", "https://kim:pw@Stats.Example:443/a/b.csv?q", "Stats.Example", "/a/b.csv"},
      {"an IPv6 address", "https://[::1]:8443/a.csv", "::1", "/a.csv"},
      {"nothing after it", "https://h.test", "h.test", ""},
      {"a query at once", "https://h.test?a/b", "h.test", ""},
  };
  ForEachCase(cases, [](const Case& c) {
    const UrlParts parts = SplitUrl(c.url);
    EXPECT_EQ(parts.host, c.host);
    EXPECT_EQ(parts.path, c.path);
  });
}

TEST(Url, NoProxyNamesHostsDomainsAndNetworks) {
  struct Case {
    const char* no_proxy;
    const char* host;
    bool named;
  };
  const Case cases[] = {
      {"*", "anything.test", true},
      {"example.test", "example.test", true},
      {"example.test", "www.EXAMPLE.test", true},
      {".example.test", "www.example.test", true},
      {"example.test.", "example.test", true},
      {"example.test", "notexample.test", false},
      {"example.test", "example.test.other", false},
      {"a.test, b.test  c.test", "c.test", true},
      {"a.test,,b.test", "b.test", true},
      {"a.test,*", "z.test", true},
      {"10.0.0.0/8", "10.20.30.40", true},
      {"10.0.0.0/8", "11.0.0.1", false},
      {"127.0.0.1", "127.0.0.1", true},
      {"127.0.0.1", "127.0.0.2", false},
      {"127.0.0.0/8", "localhost", false},
      {"::1", "::1", true},
      {"fd00::/8", "fd12::5", true},
      {"fd00::/8", "fe80::1", false},
      {"", "example.test", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NoProxyNames(c.no_proxy, c.host), c.named) << c.no_proxy << " for " << c.host;
  }
}

TEST(Url, TheProxyIsTheOneCurlWouldTake) {
  using Environment = std::map<std::string, std::string>;
  struct Case {
    const char* what;
    Environment environment;
    std::optional<std::string> proxy;
  };
  const Case cases[] = {
      {"none", {}, std::nullopt},
      {"https_proxy",
       {{"https_proxy", "http://p:3128"}, {"HTTPS_PROXY", "http://q:1"}},
       "http://p:3128"},
      {"HTTPS_PROXY", {{"HTTPS_PROXY", "http://q:1"}, {"all_proxy", "http://r:1"}}, "http://q:1"},
      {"an empty one is none", {{"https_proxy", ""}, {"all_proxy", "http://r:1"}}, "http://r:1"},
      {"ALL_PROXY", {{"ALL_PROXY", "socks5://s:1080"}}, "socks5://s:1080"},
      {"http_proxy is not for HTTPS", {{"http_proxy", "http://p:3128"}}, std::nullopt},
      {"no_proxy names the host",
       {{"https_proxy", "http://p:1"}, {"no_proxy", ".example.test"}},
       std::nullopt},
      {"NO_PROXY when no_proxy is unset",
       {{"https_proxy", "http://p:1"}, {"NO_PROXY", "stats.example.test"}},
       std::nullopt},
      {"no_proxy names others",
       {{"https_proxy", "http://p:1"}, {"no_proxy", "other.test"}},
       "http://p:1"},
  };
  ForEachCase(cases, [](const Case& c) {
    const EnvironmentReader read = [&](const char* name) -> const char* {
      const auto found = c.environment.find(name);
      return found == c.environment.end() ? nullptr : found->second.c_str();
    };
    EXPECT_EQ(ProxyFor("https://kim:pw@stats.example.test/a.csv", read), c.proxy);
  });
}

}  // namespace
}  // namespace tabulon
