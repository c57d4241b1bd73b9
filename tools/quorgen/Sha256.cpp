// SPDX-License-Identifier: GPL-3.0-or-later
#include "Sha256.h"

#include <openssl/evp.h>

#include <optional>

#include "LoadedLibrary.h"

namespace quor::tools {

namespace {

// The library of OpenSSL 3's interface, which openssl/evp.h describes.
constexpr const char* kLibraryName = "libcrypto.so.3";

// Pointers typed from the OpenSSL declarations and filled from the library at load time, so each
// call keeps the header's signature.
struct CryptoLibrary {
  decltype(&EVP_MD_CTX_new) newContext;
  decltype(&EVP_MD_CTX_free) freeContext;
  decltype(&EVP_sha256) sha256;
  decltype(&EVP_DigestInit_ex) init;
  decltype(&EVP_DigestUpdate) update;
  decltype(&EVP_DigestFinal_ex) final;
};

struct Loaded {
  std::optional<CryptoLibrary> library;
  std::string error;
};

// loadLibrary answers an empty string on success. The table is kept only in that case, so a partly
// filled set of pointers is never used.
Loaded load() {
  Loaded loaded;
  CryptoLibrary l{};
  loaded.error = audio::loadLibrary(kLibraryName, "libcrypto",
                                    {audio::libraryFunction("EVP_MD_CTX_new", l.newContext),
                                     audio::libraryFunction("EVP_MD_CTX_free", l.freeContext),
                                     audio::libraryFunction("EVP_sha256", l.sha256),
                                     audio::libraryFunction("EVP_DigestInit_ex", l.init),
                                     audio::libraryFunction("EVP_DigestUpdate", l.update),
                                     audio::libraryFunction("EVP_DigestFinal_ex", l.final)});
  if (loaded.error.empty()) loaded.library = l;
  return loaded;
}

const Loaded& loaded() {
  // This function-local static loads the library on the first call and keeps the result, including
  // a failure's error text, for every later call.
  static const Loaded library = load();
  return library;
}

}  // namespace

// The library table is held by reference into the static above, which outlives every Sha256.
struct Sha256::Context {
  const CryptoLibrary& library;
  EVP_MD_CTX* digest = nullptr;
  bool started = false;
};

bool Sha256::available(std::string& error) {
  if (loaded().library) return true;
  error = loaded().error;
  return false;
}

Sha256::Sha256() {
  // Made only once available() has answered true.
  const CryptoLibrary& library = *loaded().library;
  context_.reset(new Context{library, library.newContext()});
}

Sha256::~Sha256() {
  context_->library.freeContext(context_->digest);
}

void Sha256::update(const uint8_t* bytes, size_t count) {
  Context& c = *context_;
  // The digest is initialised lazily on the first update after construction or after finish().
  // started is set only when init returns 1.
  if (!c.started) c.started = c.library.init(c.digest, c.library.sha256(), nullptr) == 1;
  c.library.update(c.digest, bytes, count);
}

std::string Sha256::finish() {
  // Updating with no bytes starts the digest even if nothing was fed, so empty input still yields
  // the sum of zero bytes.
  update(nullptr, 0);  // an empty sum is a sum too
  unsigned char sum[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  context_->library.final(context_->digest, sum, &length);
  // Clearing started makes the next update() initialise a fresh digest.
  context_->started = false;
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  // Each byte becomes two digits, high nibble first, so 0xA5 becomes "a5" and the 32 bytes of a
  // SHA-256 sum give 64 digits.
  for (unsigned int i = 0; i < length; ++i) {
    hex += kDigits[sum[i] >> 4];
    hex += kDigits[sum[i] & 0xF];
  }
  return hex;
}

}  // namespace quor::tools
