// The fetch's cache policy without a network: where the cache is, what a copy is named, when the
// validators stored with a copy are sent again, that a failed fetch leaves the cache as it was,
// and that only the statistics file, whole, replaces the copy. The transfers come from a
// stand-in; fetch_test.sh runs the real one against a server.
#include "capture/fetching/fetch.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "capture/fetching/fetch_cache.hpp"
#include "capture/reading/capture_error.hpp"
#include "tests/support/cases.hpp"
#include "tests/support/scratch_dir.hpp"

namespace tabulon::capture {
namespace {

using testing::ForEachCase;
using testing::ReadFileText;
using testing::ScratchDir;
using testing::WriteFile;

constexpr char kUrl[] = "https://example.test/stats/stats_player_week_2026.csv";
// The smallest statistics file the capture reads: who, for whom, when, and one statistic.
constexpr char kHeader[] = "player_id,player_display_name,team,season,week,carries\n";
constexpr char kBody[] =
    "player_id,player_display_name,team,season,week,carries\n"
    "T-01,Corwin Ashdown,NYJ,2026,1,10\n";
constexpr char kLaterBody[] =
    "player_id,player_display_name,team,season,week,carries\n"
    "T-01,Corwin Ashdown,NYJ,2026,1,10\n"
    "T-01,Corwin Ashdown,NYJ,2026,2,12\n";

TEST(FetchCache, TheCacheIsUnderXdgCacheHomeElseTheHomeDirectory) {
  struct Case {
    const char* what;
    const char* xdg;
    const char* home;
    std::string directory;  // empty: no directory can be found
  };
  const Case cases[] = {
      {"XDG_CACHE_HOME", "/x/cache", "/home/kim", "/x/cache/tabulon"},
      {"no XDG_CACHE_HOME", nullptr, "/home/kim", "/home/kim/.cache/tabulon"},
      {"an empty XDG_CACHE_HOME", "", "/home/kim", "/home/kim/.cache/tabulon"},
      {"a relative XDG_CACHE_HOME is ignored", "cache", "/home/kim", "/home/kim/.cache/tabulon"},
      {"neither", nullptr, nullptr, ""},
      {"both empty", "", "", ""},
  };
  ForEachCase(cases, [](const Case& c) {
    if (c.directory.empty()) {
      EXPECT_THROW(CacheDirectory(c.xdg, c.home), CaptureError);
    } else {
      EXPECT_EQ(CacheDirectory(c.xdg, c.home), c.directory);
    }
  });
}

TEST(FetchCache, AnAddressShowsItsFileNameOnlyWhenThatIsAPlainFileName) {
  struct Case {
    std::string url;
    std::string name;
  };
  const Case cases[] = {
      {SeasonFileUrl(2026), "stats_player_week_2026.csv"},
      {"https://h.test/a/b.csv?token=1#top", "b.csv"},
      {"https://h.test/a/b-2.csv+x_y", "b-2.csv+x_y"},
      {"https://kim:pw@h.test/a/b.csv", "b.csv"},
      {"https://h.test/", "statistics.csv"},
      {"https://h.test", "statistics.csv"},
      {"https://h.test?x=/a.csv", "statistics.csv"},
      {"https://h.test/a/..", "statistics.csv"},
      {"https://h.test/a/.validators", "statistics.csv"},
      {"https://h.test/a%2F..%2Fowners.dta", "statistics.csv"},
      {"https://h.test/a/b\\c.csv", "statistics.csv"},
      {"https://h.test/" + std::string(129, 'x'), "statistics.csv"},
  };
  for (const Case& c : cases) EXPECT_EQ(ShownFileName(c.url), c.name) << "url: " << c.url;
}

// A copy is kept under its file name and a digest of its host and path: two addresses of one
// file name are two copies, and one address is one copy, however its user info, query, fragment
// or the letter case of its host are written.
TEST(FetchCache, ACopyIsNamedByTheHostAndPathItCameFrom) {
  const std::string name = CacheFileName(kUrl);
  EXPECT_TRUE(std::regex_match(name, std::regex("stats_player_week_2026-[0-9a-f]{16}\\.csv")))
      << name;
  EXPECT_TRUE(std::regex_match(CacheFileName("https://h.test/"),
                               std::regex("statistics-[0-9a-f]{16}\\.csv")));
  for (const char* same : {"https://kim:secret@example.test/stats/stats_player_week_2026.csv",
                           "https://EXAMPLE.test/stats/stats_player_week_2026.csv?x=1#top"}) {
    EXPECT_EQ(CacheFileName(same), name) << same;
  }
  for (const char* other : {"https://mirror.test/stats/stats_player_week_2026.csv",
                            "https://example.test/old/stats_player_week_2026.csv",
                            "https://example.test:8443/stats/stats_player_week_2026.csv"}) {
    EXPECT_NE(CacheFileName(other), name) << other;
  }
}

TEST(FetchCache, ValidatorsAreReadBackAsTheyWereWritten) {
  const Validators written{kUrl, "\"5f-a1\"", "Wed, 04 Sep 2024 10:00:00 GMT",
                           FileIdentity{2049, 131, 9'123'456, 1'725'444'000'123'456'789}};
  const std::optional<Validators> read = ParseValidators(FormatValidators(written));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->url, written.url);
  EXPECT_EQ(read->etag, written.etag);
  EXPECT_EQ(read->last_modified, written.last_modified);
  EXPECT_EQ(read->file, written.file);
}

TEST(FetchCache, AnythingButAWholeValidatorsFileIsNotUsed) {
  struct Case {
    const char* what;
    std::string text;
  };
  const std::string url = std::string("url ") + kUrl + "\n";
  const std::string file = "file 1 2 3 4\n";
  const Case cases[] = {
      {"no address", "etag \"a\"\n" + file},
      {"no file", url + "etag \"a\"\n"},
      {"cut short", url + "etag \"a\"\nfile 1 2 3"},
      {"a line of another kind", url + "cookie x\n" + file},
      {"a line without a value", url + "etag\n" + file},
      {"a control character", url + "etag \"a\tb\"\n" + file},
      {"a file line short of a number", url + "file 1 2 3\n"},
      {"a file line with a number too many", url + "file 1 2 3 4 5\n"},
      {"a file line with a word", url + "file 1 2 x 4\n"},
      {"empty", ""},
  };
  ForEachCase(cases, [](const Case& c) { EXPECT_FALSE(ParseValidators(c.text)); });
}

// What the stand-in server answers to the next request.
struct Answer {
  long status = 200;
  std::string body = kBody;
  std::string etag = "\"v1\"";
  std::string last_modified = "Wed, 04 Sep 2024 10:00:00 GMT";
  std::string failure;  // thrown as HttpsFailure after the body, when not empty
  bool length_announced = true;

  Answer& Status(long value) { return Set(status, value); }
  Answer& Body(std::string value) { return Set(body, std::move(value)); }
  Answer& Etag(std::string value) { return Set(etag, std::move(value)); }
  Answer& LastModified(std::string value) { return Set(last_modified, std::move(value)); }
  Answer& Failure(std::string value) { return Set(failure, std::move(value)); }
  // Sent chunked, or ended by closing the connection: no length tells that it is whole.
  Answer& Unannounced() { return Set(length_announced, false); }

 private:
  template <typename T>
  Answer& Set(T& field, T value) {
    field = std::move(value);
    return *this;
  }
};

Answer NotModified() { return Answer().Status(304).Body(""); }

class FetchToCacheTest : public ::testing::Test {
 protected:
  // Fetches `url` into the cache with the stand-in answering `answer`; returns the copy's path.
  std::string Fetch(const Answer& answer, const std::string& url = kUrl) {
    const HttpsTransport transport = [&](const HttpsRequest& request, HttpsReceiver& receiver) {
      requests.push_back(request);
      receiver.Receive(std::string_view(answer.body).substr(0, answer.body.size() / 2));
      if (!answer.failure.empty()) throw HttpsFailure(answer.failure, 0);
      receiver.Receive(std::string_view(answer.body).substr(answer.body.size() / 2));
      return HttpsResponse{answer.status, answer.etag, answer.last_modified,
                           answer.length_announced};
    };
    said.str("");
    return FetchToCache({url, cache, false, size_limit}, transport, said);
  }

  // Every file of the cache, hidden ones too, by name.
  std::map<std::string, std::string> CacheFiles() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(cache)) {
      files[entry.path().filename().string()] =
          entry.is_regular_file() ? ReadFileText(entry.path().string()) : "(not a file)";
    }
    return files;
  }

  const HttpsRequest& LastRequest() const { return requests.back(); }

  ScratchDir scratch;
  std::string cache = scratch / "cache/tabulon";
  std::string copy = cache + "/" + CacheFileName(kUrl);
  std::string validators = cache + "/." + CacheFileName(kUrl) + ".validators";
  std::uint64_t size_limit = kFetchSizeLimit;
  std::vector<HttpsRequest> requests;
  std::ostringstream said;
};

TEST_F(FetchToCacheTest, AFirstFetchKeepsTheFileInAPrivateCacheAndAsksNothingOfTheServer) {
  EXPECT_EQ(Fetch(Answer()), copy);
  EXPECT_EQ(ReadFileText(copy), kBody);
  EXPECT_EQ(LastRequest().if_none_match, "");
  EXPECT_EQ(LastRequest().if_modified_since, "");
  EXPECT_EQ(said.str(),
            std::string("tabulon-capture: fetched ") + kUrl + " (89 bytes) into " + copy + "\n");
  struct stat info {};
  ASSERT_EQ(::stat(cache.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700U);
  ASSERT_EQ(::stat((scratch / "cache").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700U);
}

TEST_F(FetchToCacheTest, TheNextFetchSendsTheValidatorsAndA304KeepsTheCopy) {
  Fetch(Answer());
  const auto before = CacheFiles();
  Fetch(NotModified());
  EXPECT_EQ(LastRequest().if_none_match, "\"v1\"");
  EXPECT_EQ(LastRequest().if_modified_since, "Wed, 04 Sep 2024 10:00:00 GMT");
  EXPECT_EQ(CacheFiles(), before);
  EXPECT_EQ(said.str(), std::string("tabulon-capture: the copy of ") + kUrl + " in " + copy +
                            " is current (89 bytes)\n");

  Fetch(Answer().Body(kLaterBody).Etag("\"v2\""));
  EXPECT_EQ(ReadFileText(copy), kLaterBody);
  EXPECT_EQ(said.str(), std::string("tabulon-capture: fetched a newer copy of ") + kUrl +
                            " (123 bytes) into " + copy + "\n");
  Fetch(NotModified());
  EXPECT_EQ(LastRequest().if_none_match, "\"v2\"");
}

TEST_F(FetchToCacheTest, ValidatorsThatNoLongerSpeakForTheCopyAreNotSent) {
  struct Case {
    const char* what;
    Answer first;
    std::function<void()> meanwhile;
    std::string url;
  };
  const auto nothing = [] {};
  const Case cases[] = {
      {"the copy was edited", Answer(), [this] { WriteFile(copy, "edited\n"); }, kUrl},
      {"the copy was replaced", Answer(),
       [this] {
         WriteFile(cache + "/other", kBody);
         std::filesystem::rename(cache + "/other", copy);
       },
       kUrl},
      {"the validators file was garbled", Answer(), [this] { WriteFile(validators, "url x\n"); },
       kUrl},
      {"the server sent validators that cannot be sent back",
       Answer().Etag("\"v\x01\"").LastModified(std::string(2000, 'x')), nothing, kUrl},
      {"the server sent no validators", Answer().Etag("").LastModified(""), nothing, kUrl},
  };
  ForEachCase(cases, [&](const Case& c) {
    std::filesystem::remove_all(cache);
    Fetch(c.first);
    c.meanwhile();
    Fetch(Answer(), c.url);
    EXPECT_EQ(LastRequest().if_none_match, "");
    EXPECT_EQ(LastRequest().if_modified_since, "");
    EXPECT_EQ(ReadFileText(copy), kBody);
  });
}

TEST_F(FetchToCacheTest, AFailedFetchLeavesTheCacheAsItWas) {
  struct Case {
    const char* what;
    Answer answer;
    std::string message;
  };
  const Case cases[] = {
      {"the transfer fails halfway", Answer().Failure("the transfer was cut short"),
       std::string("cannot fetch ") + kUrl + ": the transfer was cut short"},
      {"the file grows past the limit", Answer().Body(std::string((1 << 20) + 1, 'x')),
       std::string("cannot fetch ") + kUrl + ": the file is larger than the limit of 1 MiB"},
      {"an answer that is not the file", Answer().Status(204).Body(""),
       std::string("cannot fetch ") + kUrl + ": the server answered 204"},
  };
  size_limit = 1 << 20;
  Fetch(Answer());
  ForEachCase(cases, [&](const Case& c) {
    const auto before = CacheFiles();
    try {
      Fetch(c.answer);
      ADD_FAILURE() << "no failure";
    } catch (const CaptureError& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
    EXPECT_EQ(CacheFiles(), before);
  });
}

// A 200 answer is kept only when its body is the statistics file, whole; any other body is
// refused with what it is, and the copy held and its validators stay as they were, so the next
// fetch still asks for that copy by them.
TEST_F(FetchToCacheTest, OnlyTheStatisticsFileWholeReplacesTheCopy) {
  struct Case {
    const char* what;
    Answer answer;
    std::string reason;  // empty: the body is kept
  };
  const std::string header = kHeader;
  const std::string row = "T-01,Corwin Ashdown,NYJ,2026,2,12\n";
  const std::string sent = "the server sent ";
  const std::string instead = " instead of the statistics file";
  const std::string cut = "the transfer was cut short: the file ends inside a line";
  const std::string broken = sent + "a broken CSV file: ";
  const std::string missing = sent + "a CSV file without the columns the capture needs: ";
  const Case cases[] = {
      {"a rate limit's HTML page",
       Answer().Body("<!DOCTYPE html>\n<html><head><title>Too Many Requests</title></head>\n"
                     "<body><p>Slow down.</p></body></html>\n"),
       sent + "an HTML page" + instead},
      {"an HTML page without its doctype, after a byte-order mark and blank lines",
       Answer().Body("\xEF\xBB\xBF\n\n  <HTML><body>Service Unavailable</body></HTML>"),
       sent + "an HTML page" + instead},
      {"an HTML fragment, chunked", Answer().Body("<h1>Rate limited</h1>\n").Unannounced(),
       sent + "an HTML page" + instead},
      {"a storage service's XML error",
       Answer().Body("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<Error><Code>AuthenticationFailed</Code></Error>"),
       sent + "an XML document" + instead},
      {"a JSON answer", Answer().Body("{\"message\":\"API rate limit exceeded\"}\n"),
       sent + "a JSON document" + instead},
      {"a JSON list, chunked and cut", Answer().Body("[{\"week\": 1},").Unannounced(),
       sent + "a JSON document" + instead},
      {"a binary file", Answer().Body(std::string("PAR1\0\0\x15\x04", 8) + "week,team\n"),
       sent + "a binary file" + instead},
      {"an empty body", Answer().Body(""), sent + "an empty file"},
      {"an empty body, chunked", Answer().Body("").Unannounced(), sent + "an empty file"},
      {"blank lines only", Answer().Body("\r\n\n\n"), sent + "an empty file"},
      {"a CSV file without the week",
       Answer().Body("player_id,player_display_name,team,season,"
                     "carries\nT-01,Corwin Ashdown,NYJ,2026,10\n"),
       missing + "the header has no column \"week\""},
      {"a CSV file without a name", Answer().Body("player_id,team,season,week,carries\n"),
       missing + "the header has no column \"player_display_name\" (or \"player_name\")"},
      {"a CSV file of other figures", Answer().Body("player_display_name,team,season,week,snaps\n"),
       missing + "the header has none of the statistics columns (such as \"attempts\" or "
                 "\"def_sacks\")"},
      {"a chunked body cut inside a row",
       Answer().Body(header + "T-01,Corwin Ashdown,NYJ,2026,1,10\nT-01,Corwin Ash").Unannounced(),
       cut},
      {"a chunked body cut inside its header", Answer().Body("player_id,player_disp").Unannounced(),
       cut},
      {"a chunked body whose last row has fewer fields",
       Answer().Body(header + row + "T-02,Lonnie Brasswell Jr.,NYJ\n").Unannounced(),
       broken + "line 3 has 3 fields where the header has 6"},
      {"a chunked body cut inside a quoted name",
       Answer().Body(header + row + "T-02,\"Brasswell,\n").Unannounced(),
       broken + "line 3: a quoted field is not closed"},
      {"a row wider than the header, its length announced",
       Answer().Body(header + "T-01,Corwin Ashdown,NYJ,2026,1,10,4\n" + row),
       broken + "line 2 has 7 fields where the header has 6"},
      {"a good body with its length", Answer().Body(kLaterBody), ""},
      {"a good chunked body", Answer().Body(kLaterBody).Unannounced(), ""},
      {"a good body with its length, its last line without a line end",
       Answer().Body(header + row.substr(0, row.size() - 1)), ""},
      {"a good chunked body with CR LF line ends and a byte-order mark",
       Answer()
           .Body("\xEF\xBB\xBFplayer_id,player_display_name,team,season,week,carries\r\n"
                 "T-01,Corwin Ashdown,NYJ,2026,1,10\r\n")
           .Unannounced(),
       ""},
      {"a good chunked body of its header alone, before the season",
       Answer().Body(header).Unannounced(), ""},
  };
  ForEachCase(cases, [&](const Case& c) {
    std::filesystem::remove_all(cache);
    Fetch(Answer());
    const auto before = CacheFiles();
    if (c.reason.empty()) {
      Fetch(Answer(c.answer).Etag("\"v2\""));
      EXPECT_EQ(ReadFileText(copy), c.answer.body);
      EXPECT_EQ(said.str(), std::string("tabulon-capture: fetched a newer copy of ") + kUrl + " (" +
                                SizeText(c.answer.body.size()) + ") into " + copy + "\n");
      Fetch(NotModified());
      EXPECT_EQ(LastRequest().if_none_match, "\"v2\"");
      return;
    }
    try {
      Fetch(Answer(c.answer).Etag("\"v2\""));
      ADD_FAILURE() << "the body was kept";
    } catch (const CaptureError& error) {
      EXPECT_EQ(std::string(error.what()), std::string("cannot fetch ") + kUrl + ": " + c.reason +
                                               "; the copy fetched before from " + kUrl +
                                               " is still in " + copy);
    }
    EXPECT_EQ(CacheFiles(), before);
    Fetch(NotModified());
    EXPECT_EQ(LastRequest().if_none_match, "\"v1\"");
    EXPECT_EQ(ReadFileText(copy), kBody);
  });
}

TEST_F(FetchToCacheTest, ABodyRefusedOnAFirstFetchLeavesNothingInTheCache) {
  try {
    Fetch(Answer().Body("<html><body>Too Many Requests</body></html>\n"));
    ADD_FAILURE() << "the body was kept";
  } catch (const CaptureError& error) {
    EXPECT_EQ(std::string(error.what()),
              std::string("cannot fetch ") + kUrl +
                  ": the server sent an HTML page instead of the statistics file");
  }
  EXPECT_EQ(CacheFiles().size(), 0U);
}

TEST_F(FetchToCacheTest, A304WithoutACopyIsAFailure) {
  EXPECT_THROW(Fetch(NotModified()), CaptureError);
  EXPECT_EQ(CacheFiles().size(), 0U);
}

TEST_F(FetchToCacheTest, WhatIsInTheCopysPlaceIsNeverReplacedUnlessItIsAFile) {
  std::filesystem::create_directories(copy);
  EXPECT_THROW(Fetch(Answer()), CaptureError);
  EXPECT_TRUE(std::filesystem::is_directory(copy));
  EXPECT_TRUE(requests.empty());
}

TEST_F(FetchToCacheTest, TwoAddressesOfOneFileNameKeepTwoCopies) {
  const std::string mirror = "https://mirror.test/stats_player_week_2026.csv";
  const std::string mirror_copy = Fetch(Answer().Body(kLaterBody), mirror);
  EXPECT_EQ(Fetch(Answer()), copy);
  EXPECT_NE(mirror_copy, copy);
  EXPECT_EQ(ReadFileText(mirror_copy), kLaterBody);
  EXPECT_EQ(ReadFileText(copy), kBody);
  Fetch(NotModified(), mirror);
  EXPECT_EQ(LastRequest().if_none_match, "\"v1\"") << "the mirror's own validators";
  try {
    Fetch(Answer().Failure("the transfer was cut short"), mirror);
    ADD_FAILURE() << "no failure";
  } catch (const CaptureError& error) {
    EXPECT_EQ(std::string(error.what()), "cannot fetch " + mirror +
                                             ": the transfer was cut short; the copy fetched "
                                             "before from " +
                                             mirror + " is still in " + mirror_copy);
  }
}

// The user's name and password an address holds go to the transfer, and nowhere else: every
// message and the validators file show "***" in their place, and the cache's files are the
// user's alone whatever the umask.
TEST_F(FetchToCacheTest, CredentialsAreNeverShownNorStoredAndTheCacheIsPrivate) {
  const std::string with_password =
      "https://kim:s3cret@example.test/stats/stats_player_week_2026.csv";
  const std::string shown = "https://***@example.test/stats/stats_player_week_2026.csv";
  const mode_t umask_before = ::umask(0);
  EXPECT_EQ(Fetch(Answer(), with_password), copy);
  ::umask(umask_before);
  EXPECT_EQ(LastRequest().url, with_password) << "the transfer passes them on";
  EXPECT_EQ(said.str(), "tabulon-capture: fetched " + shown + " (89 bytes) into " + copy + "\n");
  for (const auto& [name, text] : CacheFiles()) {
    EXPECT_EQ(text.find("s3cret"), std::string::npos) << name;
    EXPECT_EQ(text.find("kim"), std::string::npos) << name;
    struct stat info {};
    ASSERT_EQ(::stat((cache + "/" + name).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600U) << name;
  }
  Fetch(NotModified(), with_password);
  EXPECT_EQ(LastRequest().if_none_match, "\"v1\"");
  EXPECT_EQ(said.str(),
            "tabulon-capture: the copy of " + shown + " in " + copy + " is current (89 bytes)\n");
  for (const Answer& failing : {Answer().Failure("the transfer was cut short"),
                                Answer().Body(std::string((1 << 20) + 1, 'x'))}) {
    size_limit = 1 << 20;
    try {
      Fetch(failing, with_password);
      ADD_FAILURE() << "no failure";
    } catch (const CaptureError& error) {
      const std::string message = error.what();
      EXPECT_EQ(message.rfind("cannot fetch " + shown + ": ", 0), 0U) << message;
      EXPECT_EQ(message.find("s3cret"), std::string::npos) << message;
    }
  }
  try {
    RequireHttpsUrl("http://kim:s3cret@example.test/a.csv");
    ADD_FAILURE() << "taken";
  } catch (const CaptureError& error) {
    EXPECT_EQ(std::string(error.what()),
              "--url wants an https:// address, not \"http://***@example.test/a.csv\"");
  }
}

// Earlier versions kept a copy under its file name alone, its validators naming the address as
// given: a copy of this very address is taken over under its new name, so the next fetch asks
// for it by its validators, and is stored again without the address's password; a copy of
// another address of the same file name is left as it is.
TEST_F(FetchToCacheTest, ACopyOfTheEarlierNameIsTakenOverWhenItIsThisAddresss) {
  const std::string with_password =
      "https://kim:s3cret@example.test/stats/stats_player_week_2026.csv";
  const std::string earlier = cache + "/stats_player_week_2026.csv";
  const std::string earlier_validators = cache + "/.stats_player_week_2026.csv.validators";
  const auto keep_earlier_copy = [&](const std::string& url) {
    std::filesystem::remove_all(cache);
    std::filesystem::create_directories(cache);
    WriteFile(earlier, kBody);
    WriteFile(earlier_validators, FormatValidators({url, "\"v0\"", "", *IdentityOfFile(earlier)}));
  };

  keep_earlier_copy(with_password);
  EXPECT_EQ(Fetch(NotModified(), with_password), copy);
  EXPECT_EQ(LastRequest().if_none_match, "\"v0\"");
  EXPECT_EQ(ReadFileText(copy), kBody);
  EXPECT_FALSE(std::filesystem::exists(earlier));
  EXPECT_FALSE(std::filesystem::exists(earlier_validators));
  EXPECT_EQ(ReadFileText(validators).find("s3cret"), std::string::npos);
  struct stat info {};
  ASSERT_EQ(::stat(validators.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600U);

  keep_earlier_copy("https://mirror.test/stats_player_week_2026.csv");
  Fetch(Answer().Body(kLaterBody));
  EXPECT_EQ(LastRequest().if_none_match, "");
  EXPECT_EQ(ReadFileText(earlier), kBody) << "another address's copy";
  EXPECT_TRUE(std::filesystem::exists(earlier_validators));
  EXPECT_EQ(ReadFileText(copy), kLaterBody);
}

TEST(FetchTimeBounds, TheEnvironmentMayOnlyNarrowThem) {
  const FetchTimeBounds standing = TimeBoundsFrom(nullptr, nullptr);
  EXPECT_EQ(standing.floor_bytes_per_second, 10'000U);
  EXPECT_EQ(standing.floor_window, std::chrono::seconds(60));
  EXPECT_EQ(standing.deadline, std::chrono::minutes(30));
  const FetchTimeBounds narrowed = TimeBoundsFrom("2", "5");
  EXPECT_EQ(narrowed.floor_window, std::chrono::seconds(2));
  EXPECT_EQ(narrowed.deadline, std::chrono::seconds(5));
  EXPECT_EQ(TimeBoundsFrom("60", "1800").deadline, std::chrono::minutes(30));
  const struct {
    const char* window;
    const char* deadline;
  } refused[] = {{"0", nullptr},  {"61", nullptr},   {"", nullptr},  {"2s", nullptr},
                 {"-1", nullptr}, {nullptr, "1801"}, {nullptr, "x"}, {nullptr, "0"}};
  for (const auto& c : refused) {
    EXPECT_THROW(TimeBoundsFrom(c.window, c.deadline), CaptureError)
        << (c.window != nullptr ? c.window : "-") << " "
        << (c.deadline != nullptr ? c.deadline : "-");
  }
}

TEST(FetchUrl, OnlyAnHttpsAddressIsTaken) {
  RequireHttpsUrl(kUrl);
  RequireHttpsUrl("HTTPS://example.test/a.csv");
  for (const char* url :
       {"http://example.test/a.csv", "file:///etc/passwd", "https://", "example.test/a.csv",
        "https://example.test/a b.csv", "https://example.test/a.csv\n"}) {
    EXPECT_THROW(RequireHttpsUrl(url), CaptureError) << "url: " << url;
  }
}

TEST(FetchProgress, SizesAndTheBarReadAsAPersonWould) {
  struct Case {
    std::uint64_t received;
    std::uint64_t expected;
    std::string text;
  };
  const Case cases[] = {
      {0, 9'123'456, "week.csv  0 bytes of 9.1 MB [....................] 0%"},
      {4'561'728, 9'123'456, "week.csv  4.6 MB of 9.1 MB [##########..........] 50%"},
      {9'123'456, 9'123'456, "week.csv  9.1 MB of 9.1 MB [####################] 100%"},
      {2'500, 4'770, "week.csv  2.5 kB of 4.8 kB [##########..........] 52%"},
      {5'000, 4'770, "week.csv  4.8 kB of 4.8 kB [####################] 100%"},
      {999, 0, "week.csv  999 bytes"},
      {12'345, 0, "week.csv  12.3 kB"},
      {9'123'456, 0, "week.csv  9.1 MB"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProgressText("week.csv", c.received, c.expected), c.text)
        << c.received << " of " << c.expected;
  }
  // Redrawn over itself with a carriage return, the line must never wrap on 80 columns.
  EXPECT_LT(ProgressText(std::string(200, 'x'), 999'900'000, 999'900'000).size(), 80U);
}

}  // namespace
}  // namespace tabulon::capture
