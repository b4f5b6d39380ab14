// One file fetched over HTTPS with libcurl, the only code that knows libcurl and the network:
// certificates checked, HTTPS only (redirections too), bounded in time and size, conditional on
// the validators of a copy already held, and stopped in order by Ctrl+C. The user's name and
// password an address may hold are passed to libcurl apart from it and never appear in a message.
#pragma once

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tabulon {

// What to ask for. With the validators a server gave for a copy held already, the request is
// conditional: the server answers 304 and sends nothing when its file is still that one.
struct HttpsRequest {
  std::string url;                // https:// only
  std::string if_none_match;      // the ETag the server gave, or empty
  std::string if_modified_since;  // the Last-Modified it gave, exactly, or empty
  std::uint64_t size_limit = 0;   // a body announced or grown larger than this is refused
  std::string user_agent;
  // The transfer must bring at least floor_bytes_per_second on average over each floor_window
  // from its start (over the first, connecting included), and be over within the deadline; a
  // zero is no bound.
  std::uint64_t floor_bytes_per_second = 0;
  std::chrono::seconds floor_window{0};
  std::chrono::seconds deadline{0};
};

struct HttpsResponse {
  long status = 0;  // 200: the body was received whole; 304: the copy held is current
  std::string etag;
  std::string last_modified;
  // The server announced the body's length, and exactly that much arrived. Without it (a
  // chunked body, or one ended by closing the connection) only the body itself can show that
  // nothing is missing from its end.
  bool length_announced = false;
};

// Where the body goes as it arrives, and how far it has got. Either may throw to stop the
// transfer; HttpsGet then throws that exception itself.
class HttpsReceiver {
 public:
  virtual ~HttpsReceiver() = default;
  virtual void Receive(std::string_view bytes) = 0;
  // `expected` is 0 while the size is not known.
  virtual void Progress(std::uint64_t received, std::uint64_t expected) = 0;
};

// The transfer failed: no network, no answer, a certificate not trusted, an error status, a
// transfer cut short... what() says why in plain words, with libcurl's own detail.
class HttpsFailure : public std::runtime_error {
 public:
  HttpsFailure(const std::string& reason, long status)
      : std::runtime_error(reason), status_(status) {}
  // The HTTP status the server answered with, or 0 when it gave none.
  long Status() const { return status_; }

 private:
  long status_;
};

// SIGINT, SIGTERM or SIGHUP arrived while the transfer ran; it was stopped.
class HttpsInterrupted : public std::runtime_error {
 public:
  explicit HttpsInterrupted(int signal_number)
      : std::runtime_error("interrupted"), signal_number_(signal_number) {}
  int SignalNumber() const { return signal_number_; }

 private:
  int signal_number_;
};

// Fetches request.url, following up to five redirections (to HTTPS only), through the proxy the
// environment names for it (ProxyFor, platform/net/url.hpp). Certificates are checked against
// the system's store, or the file named by CURL_CA_BUNDLE, else SSL_CERT_FILE, and the directory
// named by SSL_CERT_DIR. Gives up when connecting takes 30 seconds, when the transfer falls
// under its floor or passes its deadline. Returns the status (200 or 304), the validators of
// the final answer and whether it announced its length; throws HttpsFailure, HttpsInterrupted
// or what the receiver threw.
HttpsResponse HttpsGet(const HttpsRequest& request, HttpsReceiver& receiver);

// Whether standard error is a terminal, where a progress bar may be drawn.
bool StandardErrorIsTerminal();

}  // namespace tabulon
