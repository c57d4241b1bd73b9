// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "QuorgenOptions.h"
#include "SampleReport.h"

namespace quor::tools {

// What play and render do for --report and --expect: an account of the samples from before
// the first one, and at the end the report written and the sum held against the expected one.
class SampleCheck {
 public:
  explicit SampleCheck(const QuorgenRequest& request) : request_(request) {}

  // Before any sample: the account, if the request asks for one. 0, or the exit status with
  // `error` set: libcrypto cannot be loaded, the report's name is no file to write, or render
  // would write its own name for --expect over a file it was not given.
  int start(std::string& error);
  // The account to tap the device with, or null.
  SampleReport* report() { return report_ ? &*report_ : nullptr; }

  // After the last sample, when the run kept its samples: `keep` (a render's commit; none for
  // play) runs unless the sum differs and -o did not name the file, then the report is written.
  // False with `error` set when `keep` or the report failed, or the sum differs.
  bool settle(const std::function<bool(std::string& error)>& keep, std::string& error);

 private:
  const QuorgenRequest& request_;
  std::optional<SampleReport> report_;
};

}  // namespace quor::tools
