// The fetch into the cache: the body written beside the copy and put in its place only once it
// has arrived whole and been read back as a statistics file, its validators stored first, and
// one line saying what happened.
#include "capture/fetching/fetch.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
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
#include "capture/writing/output_file.hpp"

namespace tabulon::capture {
namespace {

constexpr char kProgram[] = "tabulon-capture: ";
constexpr char kSeasonFileAddress[] =
    "https://github.com/nflverse/nflverse-data/releases/download/stats_player/"
    "stats_player_week_";
constexpr char kUserAgent[] = "tabulon-capture/" TABULON_VERSION;
constexpr int kNameTries = 100;

constexpr std::size_t kBarWidth = 20;
constexpr std::size_t kLongestShownName = 24;  // the whole line within 80 columns
constexpr auto kRedrawEvery = std::chrono::milliseconds(100);

// The body as it arrives, in a file of its own in the cache directory; removed unless it takes
// the copy's place.
class PartialFile {
 public:
  explicit PartialFile(const std::string& prefix) {
    const std::string stem = prefix + "-" + std::to_string(::getpid());
    for (int n = 0; n < kNameTries && fd_ < 0; ++n) {
      path_ = stem + "." + std::to_string(n);
      fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      if (fd_ < 0 && errno != EEXIST) Fail(errno);
    }
    if (fd_ < 0) Fail(EEXIST);
  }
  ~PartialFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!placed_) ::unlink(path_.c_str());
  }
  PartialFile(const PartialFile&) = delete;
  PartialFile& operator=(const PartialFile&) = delete;

  void Write(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
      if (written < 0 && errno == EINTR) continue;
      if (written < 0) Fail(errno);
      bytes.remove_prefix(static_cast<std::size_t>(written));
    }
  }

  // Makes sure every byte is on the disk, and says which file this is now that it is complete.
  FileIdentity Finish() {
    if (::fsync(fd_) != 0) Fail(errno);
    const FileIdentity identity = IdentityOfOpenFile(fd_);
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0) Fail(errno);
    return identity;
  }

  void Replace(const std::string& path) {
    if (::rename(path_.c_str(), path.c_str()) != 0) {
      throw CaptureError("cannot keep " + path + ": " + std::strerror(errno));
    }
    placed_ = true;
  }

  const std::string& Path() const { return path_; }

 private:
  [[noreturn]] void Fail(int error) const {
    throw CaptureError("cannot write " + path_ + ": " + std::strerror(error));
  }

  std::string path_;
  int fd_ = -1;
  bool placed_ = false;
};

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
  BodyReceiver(PartialFile& file, const FetchRequest& request, std::optional<ProgressBar>& bar)
      : file_(file), request_(request), bar_(bar) {}

  void Receive(std::string_view bytes) override {
    received_ += bytes.size();
    // libcurl refuses a body announced too large; this stops one that only grows too large.
    if (received_ > request_.size_limit) {
      throw CaptureError("cannot fetch " + request_.url +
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
  PartialFile& file_;
  const FetchRequest& request_;
  std::optional<ProgressBar>& bar_;
  std::uint64_t received_ = 0;
};

std::string FailureText(const std::string& url, const std::string& reason,
                        const CacheEntry& entry) {
  std::string text = "cannot fetch " + url + ": " + reason;
  if (IdentityOfFile(entry.file)) text += "; the copy fetched before is still in " + entry.file;
  return text;
}

HttpsResponse Transfer(const FetchRequest& request, const HttpsTransport& transport,
                       const HttpsRequest& ask, const CacheEntry& entry, PartialFile& partial,
                       std::ostream& err) {
  std::optional<ProgressBar> bar;
  if (request.show_progress) bar.emplace(err, CacheFileName(request.url));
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
  HttpsRequest ask{request.url, "", "", request.size_limit, kUserAgent};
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
                           const CacheEntry& entry, const PartialFile& partial) {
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
                          const CacheEntry& entry, PartialFile& partial) {
  // The validators go first: until the rename they describe a file that is not the copy, and
  // a run that stops in between leaves validators that no longer match and are not used.
  Validators fetched{url, "", "", partial.Finish()};
  if (StorableValidator(response.etag)) fetched.etag = response.etag;
  if (StorableValidator(response.last_modified)) fetched.last_modified = response.last_modified;
  WriteWholeFile(entry.validators, FormatValidators(fetched));
  partial.Replace(entry.file);
  return fetched.file.size;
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
    throw CaptureError("--url wants an https:// address, not \"" + std::string(url) + "\"");
  }
}

std::string FetchToCache(const FetchRequest& request, const HttpsTransport& transport,
                         std::ostream& err) {
  MakeCacheDirectory(request.cache_directory);
  const CacheEntry entry = CacheEntryFor(request.cache_directory, request.url);
  RequireRegularOrAbsent(entry.file);
  const std::optional<Validators> held = ValidatorsOfHeldCopy(entry, request.url);
  PartialFile partial(entry.partial);
  const HttpsResponse response =
      Transfer(request, transport, AskFor(request, held), entry, partial, err);
  if (response.status == 304 && held) {
    err << kProgram << "the copy of " << request.url << " in " << entry.file << " is current ("
        << SizeText(held->file.size) << ")\n";
    return entry.file;
  }
  if (response.status != 200) {
    throw CaptureError(
        FailureText(request.url, "the server answered " + std::to_string(response.status), entry));
  }
  RequireStatisticsFile(request.url, response, entry, partial);
  const std::uint64_t size = KeepNewCopy(request.url, response, entry, partial);
  err << kProgram << "fetched " << (held ? "a newer copy of " : "") << request.url << " ("
      << SizeText(size) << ") into " << entry.file << "\n";
  return entry.file;
}

std::string FetchStatisticsFile(const std::string& url, std::ostream& err) {
  const FetchRequest request{url,
                             CacheDirectory(std::getenv("XDG_CACHE_HOME"), std::getenv("HOME")),
                             StandardErrorIsTerminal()};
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
