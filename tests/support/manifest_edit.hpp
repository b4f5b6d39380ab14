// A journal entry's manifest changed in place, as damage or a hand would change it: sealed again
// or not, so that a test can reach the check behind the seal.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>

#include "league/journal.hpp"
#include "platform/core/sha256.hpp"
#include "tests/support/scratch_dir.hpp"

namespace tabulon::testing {

// `text` with its last line made the seal of all above it again.
inline std::string Resealed(const std::string& text) {
  const std::string body = text.substr(0, text.rfind("seal sha256:"));
  return body + "seal sha256:" +
         Sha256Hex(std::span(reinterpret_cast<const std::uint8_t*>(body.data()), body.size())) +
         "\n";
}

// Replaces the first `from` in the manifest of the entry `id` (of the journal in the working
// directory) with `to`, sealing it again when `reseal`.
inline void EditManifest(const std::string& id, const std::string& from, const std::string& to,
                         bool reseal) {
  const std::string path = std::string(kJournalDirectory) + "/" + id + "/manifest";
  std::string text = ReadFileText(path);
  const std::size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from << " is not in\n" << text;
  text.replace(at, from.size(), to);
  WriteFile(path, reseal ? Resealed(text) : text);
}

}  // namespace tabulon::testing
