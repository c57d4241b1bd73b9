// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace quor::tools {

// SHA-256 from OpenSSL's libcrypto, whose digest uses the processor's SHA instructions where
// there are any. The library is loaded by the first sum, not at program start: linked, it
// would add about as much again to quorgen's start as everything else, for every tone that
// only plays.
class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  // False with `error` set when libcrypto cannot be loaded; a sum then cannot be made.
  static bool available(std::string& error);

  void update(const uint8_t* bytes, size_t count);
  // The sum in 64 lower-case hexadecimal digits; the next update starts a new one.
  std::string finish();

 private:
  struct Context;
  std::unique_ptr<Context> context_;
};

}  // namespace quor::tools
