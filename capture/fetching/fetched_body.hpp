// What a fetched body must be before it takes the cached copy's place: the statistics file the
// capture reads, whole, and not the page a server, a proxy or a rate limit sends in its stead
// with a status of 200 all the same.
#pragma once

#include <istream>
#include <optional>
#include <string>

namespace tabulon::capture {

// Why `body` cannot be kept as the season's statistics file, in plain words ("the server sent
// an HTML page instead of the statistics file"); nothing when it is a CSV table whose header has
// the columns the season reader needs and whose every record has the header's number of fields.
// `length_announced`: the transfer proved the body whole by its announced length. Without that
// the body must also end with a line end, which a transfer cut inside a row leaves out (one cut
// just after a row's line end looks whole to any check of the body). Throws std::runtime_error
// when `body` cannot be read.
std::optional<std::string> FetchedBodyFault(std::istream& body, bool length_announced);

}  // namespace tabulon::capture
