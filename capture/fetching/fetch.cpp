// The fetch into the cache: the body written beside the copy and put in its place only once it
// has arrived whole and been read back as a statistics file, its validators stored first, and
// one line saying what happened.
#include "capture/fetching/fetch.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <utility>

#include "capture/fetching/fetch_cache.hpp"
#include "capture/fetching/fetched_body.hpp"
#include "capture/reading/capture_error.hpp"
#include "platform/core/standard_error.hpp"
#include "platform/net/url.hpp"

namespace tabulon::capture {
namespace {

constexpr char kProgram[] = "tabulon-capture: ";
constexpr char kSeasonFileAddress[] =
    "https://github.com/nflverse/nflverse-data/releases/download/stats_player/"
    "stats_player_week_";
constexpr char kUserAgent[] = "tabulon-capture/" TABULON_VERSION;

constexpr std::size_t kBarWidth = 20;
constexpr std::size_t kLongestShownName = 24;  // the whole line within 80 columns
constexpr auto kRedrawEvery = std::chrono::milliseconds(100);

// Redraws the progress on one line of the terminal, a few times a second, and wipes it at the
// end so that what is said next starts on a clean line.
class ProgressBar {
 public:
  ProgressBar(std::ostream& err, std::string name) : err_(err), name_(std::move(name)) {}
  ~ProgressBar() {
    if (shown_ > 0) err_ << '\r' << std::string(shown_, ' ') << '\r' << std::flush;
  }
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  void Show(std::uint64_t received, std::uint64_t expected) {
    const auto now = std::chrono::steady_clock::now();
    if (shown_ > 0 && now - drawn_ < kRedrawEvery && received != expected) return;
    drawn_ = now;
    const std::string text = ProgressText(name_, received, expected);
    err_ << '\r' << text << std::string(shown_ > text.size() ? shown_ - text.size() : 0, ' ')
         << std::flush;
    shown_ = std::max(shown_, text.size());
  }

 private:
  std::ostream& err_;
  std::string name_;
  std::size_t shown_ = 0;
  std::chrono::steady_clock::time_point drawn_;
};

class BodyReceiver : public HttpsReceiver {
 public:
  BodyReceiver(PrivateFile& file, const FetchRequest& request, std::optional<ProgressBar>& bar)
      : file_(file), request_(request), bar_(bar) {}

  void Receive(std::string_view bytes) override {
    received_ += bytes.size();
    // libcurl refuses a body announced too large; this stops one that only grows too large.
    if (received_ > request_.size_limit) {
      throw CaptureError("cannot fetch " + RedactedUrl(request_.url) +
                         ": the file is larger than the limit of " +
                         std::to_string(request_.size_limit >> 20) + " MiB");
    }
    file_.Write(bytes);
  }
  void Progress(std::uint64_t received, std::uint64_t expected) override {
    if (bar_) bar_->Show(received, expected);
  }
  std::uint64_t Received() const { return received_; }

 private:
  PrivateFile& file_;
  const FetchRequest& request_;
  std::optional<ProgressBar>& bar_;
  std::uint64_t received_ = 0;
};

// Why the fetch failed, and the copy held in its stead, named by the address it came from.
std::string FailureText(const std::string& url, const std::string& reason,
                        const CacheEntry& entry) {
  std::string text = "cannot fetch " + RedactedUrl(url) + ": " + reason;
  if (IdentityOfFile(entry.file)) {
    const std::string from = AddressOfHeldCopy(entry).value_or(RedactedUrl(url));
    text += "; the copy fetched before from " + from + " is still in " + entry.file;
  }
  return text;
}

HttpsResponse Transfer(const FetchRequest& request, const HttpsTransport& transport,
                       const HttpsRequest& ask, const CacheEntry& entry, PrivateFile& partial,
                       std::ostream& err) {
  std::optional<ProgressBar> bar;
  if (request.show_progress) bar.emplace(err, ShownFileName(request.url));
  BodyReceiver receiver(partial, request, bar);
  try {
    return transport(ask, receiver);
  } catch (const HttpsFailure& failure) {
    bar.reset();
    throw CaptureError(FailureText(request.url, failure.what(), entry));
  }
}

// The copy held is not the name of anything else the user keeps there, which a rename would
// replace.
void RequireRegularOrAbsent(const std::string& path) {
  std::error_code error;
  const auto status = std::filesystem::symlink_status(path, error);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    throw CaptureError(path + " is in the way: it is not a regular file");
  }
}

// The request, conditional on the validators of the copy held when there is one.
HttpsRequest AskFor(const FetchRequest& request, const std::optional<Validators>& held) {
  const FetchTimeBounds& bounds = request.time_bounds;
  HttpsRequest ask{request.url,
                   "",
                   "",
                   request.size_limit,
                   kUserAgent,
                   bounds.floor_bytes_per_second,
                   bounds.floor_window,
                   bounds.deadline};
  if (held) {
    ask.if_none_match = held->etag;
    ask.if_modified_since = held->last_modified;
  }
  return ask;
}

// Reads back the body that arrived: only the statistics file, whole, may take the copy's place.
// A page sent in its stead, or a body cut short, is refused before anything of the cache changes,
// so the copy fetched before and its validators stay as they were.
void RequireStatisticsFile(const std::string& url, const HttpsResponse& response,
                           const CacheEntry& entry, const PrivateFile& partial) {
  std::optional<std::string> fault;
  try {
    std::ifstream body(partial.Path(), std::ios::binary);
    if (!body) throw std::runtime_error(std::strerror(errno));
    fault = FetchedBodyFault(body, response.length_announced);
  } catch (const std::runtime_error& error) {
    throw CaptureError("cannot read " + partial.Path() + ": " + error.what());
  }
  if (fault) throw CaptureError(FailureText(url, *fault, entry));
}

// Puts the file that arrived in the copy's place, with its validators; returns its size.
std::uint64_t KeepNewCopy(const std::string& url, const HttpsResponse& response,
                          const CacheEntry& entry, PrivateFile& partial) {
  // The validators go first: until the rename they describe a file that is not the copy, and
  // a run that stops in between leaves validators that no longer match and are not used.
  Validators fetched{RedactedUrl(url), "", "", partial.Finish()};
  if (StorableValidator(response.etag)) fetched.etag = response.etag;
  if (StorableValidator(response.last_modified)) fetched.last_modified = response.last_modified;
  WritePrivateFile(entry.validators, FormatValidators(fetched));
  partial.Replace(entry.file);
  return fetched.file.size;
}

// A copy of `url` kept under the name earlier versions gave it (the last part of the address
// alone), which its validators say came from this address and still describe: it becomes the
// copy of the new name, its validators written anew (the address as RedactedUrl shows it, the
// file private), so the next fetch of it still sends them. Any other copy of the earlier name
// is another address's, and is left as it is.
void TakeOverEarlierCopy(const FetchRequest& request, const CacheEntry& entry) {
  const CacheEntry earlier = EarlierCacheEntryFor(request.cache_directory, request.url);
  if (IdentityOfFile(entry.file) || earlier.file == entry.file) return;
  std::optional<Validators> validators = ValidatorsOfHeldCopy(earlier, request.url);
  if (!validators) return;
  validators->url = RedactedUrl(request.url);
  WritePrivateFile(entry.validators, FormatValidators(*validators));
  if (::rename(earlier.file.c_str(), entry.file.c_str()) != 0) return;
  ::unlink(earlier.validators.c_str());
}

}  // namespace

std::string SeasonFileUrl(int season) {
  return kSeasonFileAddress + std::to_string(season) + ".csv";
}

void RequireHttpsUrl(std::string_view url) {
  constexpr std::string_view kScheme = "https://";
  const bool https = url.size() > kScheme.size() &&
                     std::equal(kScheme.begin(), kScheme.end(), url.begin(), [](char a, char b) {
                       return a == std::tolower(static_cast<unsigned char>(b));
                     });
  const bool printable =
      std::all_of(url.begin(), url.end(), [](char c) { return c > ' ' && c <= '~'; });
  if (!https || !printable) {
    throw CaptureError("--url wants an https:// address, not \"" + RedactedUrl(url) + "\"");
  }
}

std::string FetchToCache(const FetchRequest& request, const HttpsTransport& transport,
                         std::ostream& err) {
  MakeCacheDirectory(request.cache_directory);
  const CacheEntry entry = CacheEntryFor(request.cache_directory, request.url);
  RequireRegularOrAbsent(entry.file);
  TakeOverEarlierCopy(request, entry);
  const std::optional<Validators> held = ValidatorsOfHeldCopy(entry, request.url);
  PrivateFile partial(entry.partial);
  const HttpsResponse response =
      Transfer(request, transport, AskFor(request, held), entry, partial, err);
  const std::string shown = RedactedUrl(request.url);
  if (response.status == 304 && held) {
    SayOn(err, kProgram + ("the copy of " + shown + " in " + entry.file + " is current (" +
                           SizeText(held->file.size) + ")"));
    return entry.file;
  }
  if (response.status != 200) {
    throw CaptureError(
        FailureText(request.url, "the server answered " + std::to_string(response.status), entry));
  }
  RequireStatisticsFile(request.url, response, entry, partial);
  const std::uint64_t size = KeepNewCopy(request.url, response, entry, partial);
  SayOn(err, kProgram + ("fetched " + std::string(held ? "a newer copy of " : "") + shown + " (" +
                         SizeText(size) + ") into " + entry.file));
  return entry.file;
}

FetchTimeBounds TimeBoundsFrom(const char* window, const char* deadline) {
  FetchTimeBounds bounds;
  const auto narrowed = [](const char* name, const char* text, std::chrono::seconds& bound) {
    if (text == nullptr) return;
    const std::string_view value(text);
    long long seconds = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
    if (value.empty() || error != std::errc() || end != value.data() + value.size() ||
        seconds < 1 || seconds > bound.count()) {
      throw CaptureError(std::string(name) + " wants a whole number of seconds from 1 to " +
                         std::to_string(bound.count()) + ", not \"" + std::string(value) + "\"");
    }
    bound = std::chrono::seconds(seconds);
  };
  narrowed("TABULON_FETCH_WINDOW", window, bounds.floor_window);
  narrowed("TABULON_FETCH_DEADLINE", deadline, bounds.deadline);
  return bounds;
}

std::string FetchStatisticsFile(const std::string& url, std::ostream& err) {
  FetchRequest request{url, CacheDirectory(std::getenv("XDG_CACHE_HOME"), std::getenv("HOME")),
                       StandardErrorIsTerminal()};
  request.time_bounds =
      TimeBoundsFrom(std::getenv("TABULON_FETCH_WINDOW"), std::getenv("TABULON_FETCH_DEADLINE"));
  return FetchToCache(request, HttpsGet, err);
}

std::string SizeText(std::uint64_t bytes) {
  constexpr std::uint64_t kKilo = 1000;
  constexpr std::uint64_t kMega = 1000 * kKilo;
  if (bytes < kKilo) return std::to_string(bytes) + " bytes";
  std::ostringstream text;
  text.precision(1);
  text << std::fixed;
  if (bytes < kMega) {
    text << static_cast<double>(bytes) / kKilo << " kB";
  } else {
    text << static_cast<double>(bytes) / kMega << " MB";
  }
  return text.str();
}

std::string ProgressText(std::string_view name, std::uint64_t received, std::uint64_t expected) {
  std::ostringstream text;
  text << name.substr(0, kLongestShownName) << "  ";
  if (expected == 0) {
    text << SizeText(received);
    return text.str();
  }
  const std::uint64_t shown = std::min(received, expected);
  const auto filled = static_cast<std::size_t>(shown * kBarWidth / expected);
  text << SizeText(shown) << " of " << SizeText(expected) << " [" << std::string(filled, '#')
       << std::string(kBarWidth - filled, '.') << "] " << shown * 100 / expected << "%";
  return text.str();
}

}  // namespace tabulon::capture
