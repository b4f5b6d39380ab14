// --fetch: the season's file of open weekly player statistics, downloaded over HTTPS into the
// cache and downloaded again only when the server has a newer one. The capture then reads the
// cached copy as it reads any statistics file.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/net/https_get.hpp"

namespace tabulon::capture {

// Where the open data publishes a season's weekly player statistics today.
std::string SeasonFileUrl(int season);

// Throws CaptureError unless `url` is an https:// address of printable characters. The message
// shows the address as RedactedUrl does, like every message and file of the fetch.
void RequireHttpsUrl(std::string_view url);

// A body larger than this is refused: a season's file is about 9 MB.
inline constexpr std::uint64_t kFetchSizeLimit = std::uint64_t{256} << 20;

// The bounds of a transfer in time: at least 10 kB/s on average over each minute from its start
// (a season's file then arrives within a quarter of an hour), and over within half an hour,
// however it goes; a file of the size limit needs some 150 kB/s.
struct FetchTimeBounds {
  std::uint64_t floor_bytes_per_second = 10'000;
  std::chrono::seconds floor_window{60};
  std::chrono::seconds deadline{30 * 60};
};

// The bounds, narrowed by TABULON_FETCH_WINDOW and TABULON_FETCH_DEADLINE (a whole number of
// seconds each, at most the bound's own: they can only make a transfer give up sooner), given
// here as read from the environment (null when unset). Throws CaptureError for another value.
FetchTimeBounds TimeBoundsFrom(const char* window, const char* deadline);

// The transfer itself: HttpsGet, or a stand-in in tests.
using HttpsTransport = std::function<HttpsResponse(const HttpsRequest&, HttpsReceiver&)>;

struct FetchRequest {
  std::string url;
  std::string cache_directory;
  bool show_progress = false;  // a progress bar on `err` while the body arrives
  std::uint64_t size_limit = kFetchSizeLimit;
  FetchTimeBounds time_bounds = {};
};

// Brings the cached copy of request.url up to date and returns its path. Says on `err`, in one
// line made terminal-safe, whether the copy held was current or a new one was fetched, and its
// size. A body is kept only once it has been read back as the statistics file, whole (see
// FetchedBodyFault); one that is not is a failure like any other. On any failure (thrown as
// CaptureError naming the address and the reason, or HttpsInterrupted) the cache is left as it
// was. A copy kept under the name earlier versions gave it (EarlierCacheEntryFor), whose
// validators name this address and the copy, is first taken over under its new name.
std::string FetchToCache(const FetchRequest& request, const HttpsTransport& transport,
                         std::ostream& err);

// FetchToCache over libcurl, into the user's cache directory, with a progress bar when standard
// error is a terminal, within the time bounds the environment leaves (TimeBoundsFrom).
std::string FetchStatisticsFile(const std::string& url, std::ostream& err);

// "9.1 MB", "12.3 kB", "512 bytes".
std::string SizeText(std::uint64_t bytes);

// The progress bar's text, as it is redrawn over itself: the name, how much has arrived of how
// much (`expected` 0 when unknown), a bar and a percentage when the size is known.
std::string ProgressText(std::string_view name, std::uint64_t received, std::uint64_t expected);

}  // namespace tabulon::capture
