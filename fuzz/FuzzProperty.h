// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdio>
#include <cstdlib>
#include <string>

namespace quor::fuzz {

// A property that does not hold is a finding as much as a crash: the abort makes libFuzzer
// keep the input that broke it. The property is a plain text: a std::string made for every
// check in a loop (every sample played) costs a heap allocation under the sanitizers each time.
inline void require(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "property does not hold: %s\n", property);
  std::abort();
}

inline void require(bool holds, const std::string& property) {
  require(holds, property.c_str());
}

}  // namespace quor::fuzz
