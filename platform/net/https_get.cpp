// HttpsGet over libcurl's easy interface: the options that make it safe, the callbacks that pass
// the body and the progress on, and libcurl's failures put in plain words. libcurl is loaded at
// the first transfer: linked, it and the thirty libraries it needs (TLS, Kerberos, LDAP...) were
// mapped and relocated at every start of tabulon-capture, some 6 ms and 8 MB for a run that
// fetches nothing.
#include "platform/net/https_get.hpp"

#include <curl/curl.h>
#include <dlfcn.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "platform/net/url.hpp"

namespace tabulon {
namespace {

using Clock = std::chrono::steady_clock;

constexpr long kConnectTimeoutSeconds = 30;
constexpr long kMaxRedirections = 5;
constexpr char kHttpsOnly[] = "https";
constexpr char kCurlLibrary[] = "libcurl.so.4";

// The libcurl functions a transfer calls, resolved when the library is loaded.
struct CurlFunctions {
  decltype(&::curl_global_init) global_init;
  decltype(&::curl_global_cleanup) global_cleanup;
  decltype(&::curl_easy_init) easy_init;
  decltype(&::curl_easy_cleanup) easy_cleanup;
  decltype(&::curl_easy_setopt) easy_setopt;
  decltype(&::curl_easy_perform) easy_perform;
  decltype(&::curl_easy_getinfo) easy_getinfo;
  decltype(&::curl_easy_header) easy_header;
  decltype(&::curl_easy_strerror) easy_strerror;
  decltype(&::curl_slist_append) slist_append;
  decltype(&::curl_slist_free_all) slist_free_all;
};

template <typename Pointer>
void Resolve(void* library, const char* name, Pointer& pointer) {
  void* symbol = dlsym(library, name);
  if (symbol == nullptr) {
    dlclose(library);
    throw HttpsFailure(std::string(kCurlLibrary) + " has no " + name, 0);
  }
  pointer = reinterpret_cast<Pointer>(symbol);
}

CurlFunctions LoadCurl() {
  // Every symbol bound now, so a library whose own dependencies are missing fails here, before
  // anything is fetched.
  void* library = dlopen(kCurlLibrary, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    throw HttpsFailure(std::string("libcurl cannot be loaded (") + dlerror() + ")", 0);
  }
  CurlFunctions f{};
  Resolve(library, "curl_global_init", f.global_init);
  Resolve(library, "curl_global_cleanup", f.global_cleanup);
  Resolve(library, "curl_easy_init", f.easy_init);
  Resolve(library, "curl_easy_cleanup", f.easy_cleanup);
  Resolve(library, "curl_easy_setopt", f.easy_setopt);
  Resolve(library, "curl_easy_perform", f.easy_perform);
  Resolve(library, "curl_easy_getinfo", f.easy_getinfo);
  Resolve(library, "curl_easy_header", f.easy_header);
  Resolve(library, "curl_easy_strerror", f.easy_strerror);
  Resolve(library, "curl_slist_append", f.slist_append);
  Resolve(library, "curl_slist_free_all", f.slist_free_all);
  return f;  // the library stays loaded: its functions are used until the run ends
}

// Loaded once and never changed afterwards; a load that throws leaves it unset, so a later
// transfer tries again.
const CurlFunctions& Curl() {
  static const CurlFunctions kFunctions = LoadCurl();
  return kFunctions;
}

// The ending signals, caught while a transfer runs so that it stops in order and its partial
// file can be removed. The handler only sets the flag; the progress callback reads it.
constexpr std::array kEndSignals = {SIGINT, SIGTERM, SIGHUP};
volatile std::sig_atomic_t g_end_signal = 0;

void NoteEndSignal(int signal_number) { g_end_signal = signal_number; }

class EndSignalWatch {
 public:
  EndSignalWatch() {
    g_end_signal = 0;
    struct sigaction action {};
    action.sa_handler = NoteEndSignal;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < kEndSignals.size(); ++i) {
      sigaction(kEndSignals[i], nullptr, &previous_[i]);
      // A signal ignored when the program started (nohup, a background job) stays ignored.
      if (previous_[i].sa_handler != SIG_IGN) sigaction(kEndSignals[i], &action, nullptr);
    }
  }
  ~EndSignalWatch() {
    for (std::size_t i = 0; i < kEndSignals.size(); ++i) {
      sigaction(kEndSignals[i], &previous_[i], nullptr);
    }
  }
  EndSignalWatch(const EndSignalWatch&) = delete;
  EndSignalWatch& operator=(const EndSignalWatch&) = delete;

 private:
  std::array<struct sigaction, kEndSignals.size()> previous_{};
};

// libcurl set up for the process for as long as a transfer needs it.
class CurlLibrary {
 public:
  CurlLibrary() {
    if (Curl().global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      throw HttpsFailure("libcurl cannot start", 0);
    }
  }
  ~CurlLibrary() { Curl().global_cleanup(); }
  CurlLibrary(const CurlLibrary&) = delete;
  CurlLibrary& operator=(const CurlLibrary&) = delete;
};

struct CurlFree {
  void operator()(CURL* curl) const { Curl().easy_cleanup(curl); }
  void operator()(curl_slist* list) const { Curl().slist_free_all(list); }
};
using CurlHandle = std::unique_ptr<CURL, CurlFree>;
using HeaderList = std::unique_ptr<curl_slist, CurlFree>;

// The floor under the transfer's speed: what arrived in each window from the transfer's start is
// weighed at the window's end. A server that sends a little from time to time, as one that
// sends nothing, ends the transfer, which an average over the window tells where a speed taken
// at a moment would not.
class SpeedFloor {
 public:
  explicit SpeedFloor(const HttpsRequest& request)
      : bytes_per_second_(request.floor_bytes_per_second), window_(request.floor_window) {}

  // Weighs the window ended, if one has; false when it fell under the floor.
  bool Holds(Clock::time_point now, std::uint64_t received) {
    if (bytes_per_second_ == 0 || window_.count() <= 0 || now - window_start_ < window_) {
      return true;
    }
    window_bytes_ = received - window_received_;
    const auto wanted = bytes_per_second_ * static_cast<std::uint64_t>(window_.count());
    window_start_ = now;
    window_received_ = received;
    return window_bytes_ >= wanted;
  }
  // Why it ended the transfer, in plain words.
  std::string Reason() const {
    const std::string window = Seconds(window_.count());
    if (window_bytes_ == 0) return "the server sent nothing for " + window;
    return "the transfer was slower than " + Rate(bytes_per_second_) + " over " + window;
  }

  static std::string Seconds(long long count) {
    return std::to_string(count) + (count == 1 ? " second" : " seconds");
  }

 private:
  static std::string Rate(std::uint64_t bytes_per_second) {
    if (bytes_per_second % 1000 == 0) return std::to_string(bytes_per_second / 1000) + " kB/s";
    return std::to_string(bytes_per_second) + " bytes/s";
  }

  std::uint64_t bytes_per_second_;
  std::chrono::seconds window_;
  Clock::time_point window_start_ = Clock::now();
  std::uint64_t window_received_ = 0;
  std::uint64_t window_bytes_ = 0;
};

// What the callbacks reach: the receiver, the first exception it threw (which cannot pass through
// libcurl's C frames and is thrown again once curl_easy_perform has returned), every byte of
// every answer's body so far (a redirection's too), and the floor that may stop the transfer.
struct Transfer {
  CURL* curl;
  HttpsReceiver& receiver;
  SpeedFloor floor;
  std::exception_ptr failure = nullptr;
  std::uint64_t received = 0;
  bool under_floor = false;
};

long ResponseStatus(CURL* curl) {
  long status = 0;
  Curl().easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  return status;
}

std::size_t TakeBody(char* data, std::size_t size, std::size_t count, void* context) {
  auto& transfer = *static_cast<Transfer*>(context);
  const std::size_t length = size * count;
  transfer.received += length;
  // Only a whole answer is a file; a redirection's or an error's body is not.
  if (ResponseStatus(transfer.curl) != 200) return length;
  try {
    transfer.receiver.Receive(std::string_view(data, length));
    return length;
  } catch (...) {
    transfer.failure = std::current_exception();
    return 0;  // libcurl stops the transfer
  }
}

int TakeProgress(void* context, curl_off_t expected, curl_off_t received, curl_off_t, curl_off_t) {
  auto& transfer = *static_cast<Transfer*>(context);
  if (g_end_signal != 0) return 1;  // libcurl stops the transfer
  if (!transfer.floor.Holds(Clock::now(), transfer.received)) {
    transfer.under_floor = true;
    return 1;
  }
  if (ResponseStatus(transfer.curl) != 200) return 0;
  try {
    transfer.receiver.Progress(static_cast<std::uint64_t>(received),
                               static_cast<std::uint64_t>(expected));
    return 0;
  } catch (...) {
    transfer.failure = std::current_exception();
    return 1;
  }
}

const char* NonEmptyEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

// Every option is one the transfer's safety or its callbacks rely on: a libcurl that refuses one
// (built without it, too old) is not used at all.
template <typename Value>
void SetOption(CURL* curl, CURLoption option, Value value) {
  if (Curl().easy_setopt(curl, option, value) != CURLE_OK) {
    throw HttpsFailure("this libcurl lacks what a safe transfer needs", 0);
  }
}

// The certificate authorities trusted: the system's, unless the user names others the way the
// curl command reads them.
void ChooseTrustedAuthorities(CURL* curl) {
  const char* file = NonEmptyEnvironment("CURL_CA_BUNDLE");
  if (file == nullptr) file = NonEmptyEnvironment("SSL_CERT_FILE");
  if (file != nullptr) SetOption(curl, CURLOPT_CAINFO, file);
  if (const char* directory = NonEmptyEnvironment("SSL_CERT_DIR")) {
    SetOption(curl, CURLOPT_CAPATH, directory);
  }
}

HeaderList ConditionalHeaders(const HttpsRequest& request) {
  curl_slist* list = nullptr;
  const auto add = [&list](const std::string& line) {
    curl_slist* longer = Curl().slist_append(list, line.c_str());
    if (longer == nullptr) {
      Curl().slist_free_all(list);
      throw std::bad_alloc();
    }
    list = longer;
  };
  if (!request.if_none_match.empty()) add("If-None-Match: " + request.if_none_match);
  if (!request.if_modified_since.empty()) add("If-Modified-Since: " + request.if_modified_since);
  return HeaderList(list);
}

// The address without its user info, whose name and password go to libcurl apart: libcurl then
// never holds them in the address it may quote in its messages.
void SetAddress(CURL* curl, const Credentials& credentials) {
  SetOption(curl, CURLOPT_URL, credentials.url.c_str());
  if (credentials.user) SetOption(curl, CURLOPT_USERNAME, credentials.user->c_str());
  if (credentials.password) SetOption(curl, CURLOPT_PASSWORD, credentials.password->c_str());
}

// The proxy chosen here (none: ""), and no exception of libcurl's own from no_proxy, which the
// choice has applied: what libcurl goes through is what a failure names.
void SetProxy(CURL* curl, const std::optional<std::string>& proxy) {
  SetOption(curl, CURLOPT_PROXY, proxy ? proxy->c_str() : "");
  SetOption(curl, CURLOPT_NOPROXY, "");
}

void SetOptions(CURL* curl, const HttpsRequest& request, curl_slist* headers, Transfer& transfer,
                char* error_text) {
  SetOption(curl, CURLOPT_PROTOCOLS_STR, kHttpsOnly);
  SetOption(curl, CURLOPT_REDIR_PROTOCOLS_STR, kHttpsOnly);
  SetOption(curl, CURLOPT_FOLLOWLOCATION, 1L);
  SetOption(curl, CURLOPT_MAXREDIRS, kMaxRedirections);
  SetOption(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  SetOption(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  ChooseTrustedAuthorities(curl);
  SetOption(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
  if (request.deadline.count() > 0) {
    SetOption(curl, CURLOPT_TIMEOUT_MS,
              static_cast<long>(std::chrono::milliseconds(request.deadline).count()));
  }
  SetOption(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.size_limit));
  SetOption(curl, CURLOPT_FAILONERROR, 1L);
  SetOption(curl, CURLOPT_ACCEPT_ENCODING, "");  // whatever compression libcurl decodes
  SetOption(curl, CURLOPT_USERAGENT, request.user_agent.c_str());
  SetOption(curl, CURLOPT_HTTPHEADER, headers);
  // Signals stay ours: libcurl must not use them for its own timeouts.
  SetOption(curl, CURLOPT_NOSIGNAL, 1L);
  SetOption(curl, CURLOPT_ERRORBUFFER, error_text);
  SetOption(curl, CURLOPT_WRITEFUNCTION, TakeBody);
  SetOption(curl, CURLOPT_WRITEDATA, &transfer);
  SetOption(curl, CURLOPT_NOPROGRESS, 0L);
  SetOption(curl, CURLOPT_XFERINFOFUNCTION, TakeProgress);
  SetOption(curl, CURLOPT_XFERINFODATA, &transfer);
}

std::string StatusText(long status) {
  switch (status) {
    case 400: return "400 Bad Request";
    case 401: return "401 Unauthorized";
    case 403: return "403 Forbidden";
    case 404: return "404 Not Found";
    case 410: return "410 Gone";
    case 429: return "429 Too Many Requests";
    case 500: return "500 Internal Server Error";
    case 502: return "502 Bad Gateway";
    case 503: return "503 Service Unavailable";
    case 504: return "504 Gateway Timeout";
    default: return std::to_string(status);
  }
}

// What is known of a failed transfer besides libcurl's code, for its reason.
struct FailedTransfer {
  CURLcode code;
  long status;                       // the server's answer, or 0
  std::optional<std::string> proxy;  // as the environment named it, its user info hidden
  bool refused_address = false;      // it went to an address of another protocol than HTTPS
  bool connected = false;            // a connection was made (to the proxy, with one)
  bool past_deadline = false;
};

// Whether the transfer went to an address that is not https://, as only a redirection can.
bool WentElsewhere(CURL* curl) {
  char* address = nullptr;
  if (Curl().easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &address) != CURLE_OK ||
      address == nullptr) {
    return false;
  }
  const std::string_view scheme = SplitUrl(address).scheme;
  return !scheme.empty() && scheme != kHttpsOnly;
}

bool Connected(CURL* curl) {
  curl_off_t connect_time = 0;
  return Curl().easy_getinfo(curl, CURLINFO_CONNECT_TIME_T, &connect_time) == CURLE_OK &&
         connect_time > 0;
}

// Whether a transfer that timed out ran into the overall deadline rather than the connection's
// time limit. libcurl measures from a moment of its own, inside the transfer, and may stop a few
// milliseconds short of the deadline by our clock: the margin, far below the deadline's smallest
// setting of a second and the connection's limit of 30, keeps the two apart.
bool PastDeadline(const HttpsRequest& request, Clock::duration taken) {
  constexpr auto kMargin = std::chrono::milliseconds(100);
  return request.deadline.count() > 0 && taken + kMargin >= request.deadline;
}

std::string DeadlineText(std::chrono::seconds deadline) {
  const long long seconds = deadline.count();
  if (seconds % 60 == 0) {
    const long long minutes = seconds / 60;
    return std::to_string(minutes) + (minutes == 1 ? " minute" : " minutes");
  }
  return SpeedFloor::Seconds(seconds);
}

// What the proxy did, when the failure is its own; nothing otherwise.
std::optional<std::string> ProxyReason(const FailedTransfer& failed) {
  if (!failed.proxy) return std::nullopt;
  const std::string proxy = "the proxy " + *failed.proxy;
  switch (failed.code) {
    case CURLE_COULDNT_RESOLVE_PROXY: return "cannot find " + proxy;
    case CURLE_COULDNT_CONNECT: return "cannot reach " + proxy;
    case CURLE_OPERATION_TIMEDOUT:
      if (!failed.connected && !failed.past_deadline) return "cannot reach " + proxy;
      return std::nullopt;
    case CURLE_PROXY: return proxy + " refused the connection";
    default: return std::nullopt;
  }
}

// What went wrong, in the words a user can act on.
std::string PlainReason(const FailedTransfer& failed, const HttpsRequest& request) {
  if (std::optional<std::string> proxy = ProxyReason(failed)) return *proxy;
  switch (failed.code) {
    case CURLE_HTTP_RETURNED_ERROR: return "the server answered " + StatusText(failed.status);
    case CURLE_COULDNT_RESOLVE_HOST: return "cannot find the server (is the network up?)";
    case CURLE_COULDNT_CONNECT: return "cannot reach the server";
    case CURLE_OPERATION_TIMEDOUT:
      if (failed.past_deadline) {
        return "the transfer took longer than " + DeadlineText(request.deadline);
      }
      return "the server did not answer within " + SpeedFloor::Seconds(kConnectTimeoutSeconds);
    case CURLE_PEER_FAILED_VERIFICATION: return "the server's certificate is not trusted";
    case CURLE_SSL_CACERT_BADFILE: return "cannot read the trusted certificate authorities";
    case CURLE_SSL_CONNECT_ERROR: return "the secure connection failed";
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_HTTP2_STREAM: return "the transfer was cut short";
    case CURLE_FILESIZE_EXCEEDED:
      return "the file is larger than the limit of " + std::to_string(request.size_limit >> 20) +
             " MiB";
    case CURLE_UNSUPPORTED_PROTOCOL:
      // libcurl gives this code to an address of a protocol it may not use, and to an answer
      // it cannot read as HTTP (a status line it does not know, an HTTP/0.9 answer).
      if (failed.refused_address)
        return "only HTTPS is allowed: the server redirected to another protocol";
      return "the server's answer cannot be read as HTTP";
    case CURLE_WEIRD_SERVER_REPLY: return "the server's answer cannot be read as HTTP";
    case CURLE_TOO_MANY_REDIRECTS: return "too many redirections";
    default: return Curl().easy_strerror(failed.code);
  }
}

[[noreturn]] void Fail(const FailedTransfer& failed, const HttpsRequest& request,
                       const char* error_text) {
  std::string reason = PlainReason(failed, request);
  // libcurl's own words add the detail (which host, which certificate check, how many bytes
  // were missing), except for an error status or a bound of ours, where they only repeat it.
  const bool own_words = failed.code == CURLE_HTTP_RETURNED_ERROR || failed.past_deadline;
  if (!own_words && *error_text != '\0') reason += std::string(" (") + error_text + ")";
  const bool status = failed.code == CURLE_HTTP_RETURNED_ERROR;
  throw HttpsFailure(reason, status ? failed.status : 0);
}

// Whether the final answer announced its length. libcurl then fails a body that stops short of
// it, so a body that arrived with one arrived whole.
bool LengthAnnounced(CURL* curl) {
  curl_off_t length = -1;
  if (Curl().easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK) {
    return false;
  }
  return length >= 0;
}

// The value of a header of the final answer, or empty.
std::string FinalHeader(CURL* curl, const char* name) {
  curl_header* header = nullptr;
  if (Curl().easy_header(curl, name, 0, CURLH_HEADER, -1, &header) != CURLHE_OK) return "";
  return header->value;
}

}  // namespace

HttpsResponse HttpsGet(const HttpsRequest& request, HttpsReceiver& receiver) {
  const CurlLibrary library;
  const CurlHandle curl(Curl().easy_init());
  if (!curl) throw HttpsFailure("libcurl cannot start", 0);
  const HeaderList headers = ConditionalHeaders(request);
  Transfer transfer{curl.get(), receiver, SpeedFloor(request)};
  std::array<char, CURL_ERROR_SIZE> error_text{};
  SetOptions(curl.get(), request, headers.get(), transfer, error_text.data());
  SetAddress(curl.get(), SplitCredentials(request.url));
  const std::optional<std::string> proxy = ProxyFor(request.url, std::getenv);
  SetProxy(curl.get(), proxy);

  const EndSignalWatch watch;
  const Clock::time_point start = Clock::now();
  const CURLcode code = Curl().easy_perform(curl.get());
  if (transfer.failure) std::rethrow_exception(transfer.failure);
  // A signal that came as the transfer ended still stops the run: the user asked for it.
  if (g_end_signal != 0) throw HttpsInterrupted(g_end_signal);
  if (transfer.under_floor) throw HttpsFailure(transfer.floor.Reason(), 0);
  const long status = ResponseStatus(curl.get());
  if (code != CURLE_OK) {
    const FailedTransfer failed{.code = code,
                                .status = status,
                                .proxy = proxy ? std::optional(RedactedUrl(*proxy)) : std::nullopt,
                                .refused_address = WentElsewhere(curl.get()),
                                .connected = Connected(curl.get()),
                                .past_deadline = PastDeadline(request, Clock::now() - start)};
    Fail(failed, request, error_text.data());
  }
  return {status, FinalHeader(curl.get(), "ETag"), FinalHeader(curl.get(), "Last-Modified"),
          LengthAnnounced(curl.get())};
}

bool StandardErrorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

}  // namespace tabulon
