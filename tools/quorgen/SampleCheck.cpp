// SPDX-License-Identifier: GPL-3.0-or-later
#include "SampleCheck.h"

#include <filesystem>

#include "QuorgenRun.h"
#include "ToneError.h"

namespace quor::tools {

int SampleCheck::start(std::string& error) {
  // With neither --report nor --expect there is no account: report() stays null, and settle only
  // runs `keep`.
  if (request_.reportFile.empty() && !request_.expect) return 0;
  if (!Sha256::available(error)) return QuorgenRun::kFailed;
  const bool render = request_.command == QuorgenCommand::Render;
  if (!request_.reportFile.empty()) {
    // For play the sound file is "", so only the report's own name is checked.
    error = reportTargetError(request_.reportFile, render ? request_.output : "");
    if (!error.empty()) return QuorgenRun::kFailed;
  }
  // A name the user did not give never takes the place of a file.
  std::error_code missing;
  // The error_code form of exists does not throw. It answers false on an error, so such a name
  // passes here.
  if (render && !request_.outputNamed && std::filesystem::exists(request_.output, missing)) {
    error = request_.output +
            " exists: --expect without -o writes only a new file; name it "
            "with -o " +
            request_.output + " to replace it";
    return QuorgenRun::kUsage;
  }
  // Per-segment sums are made only when a report file is written. --expect alone needs just the
  // whole sum.
  report_.emplace(!request_.reportFile.empty());
  return 0;
}

bool SampleCheck::settle(const std::function<bool(std::string& error)>& keep, std::string& error) {
  if (!report_) return !keep || keep(error);
  report_->finish();
  const bool matches = !request_.expect || *request_.expect == report_->sha256();
  if (request_.expect) report_->setExpected(*request_.expect);
  // A render is committed when its sum matches or -o named the file. A mismatch under a default
  // name keeps no file.
  const bool kept = keep && (matches || request_.outputNamed);
  if (kept && !keep(error)) return false;
  // Written even on a mismatch, so the report holds the actual sum beside the expected one.
  if (!request_.reportFile.empty()) {
    try {
      report_->write(request_.reportFile);
    } catch (const ToneError& e) {
      error = e.what();
      return false;
    }
  }
  if (matches) return true;
  error = "the sample data differ from --expect: their SHA-256 is " + report_->sha256() + ", not " +
          *request_.expect;
  if (kept) error += " (" + request_.output + " is kept to be looked at)";
  if (keep && !kept) error += " (no file is kept)";
  return false;
}

}  // namespace quor::tools
