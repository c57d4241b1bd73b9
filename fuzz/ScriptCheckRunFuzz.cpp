// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a tone script file, both checked (as `quorgen check` and the editor's marks do,
// at the bandwidth the window shows) and run whole by the window's interpreter in virtual time.
// The two agree: a script the check passes plays without a message; a run that stops with a
// message stops at a line where the check reports an error, where the check's first pass ends;
// a run that ends without one ends where that pass ends, on its "end"; and where that pass says
// the run stops, it stops there, if not before.
#include <algorithm>
#include <string>
#include <vector>

#include "ScriptCheck.h"
#include "ScriptRunRig.h"
#include "ScriptText.h"

namespace {

using namespace quor;
using fuzz::require;

// The line counter of a status "Line 3: tone".
int lineOfStatus(const std::string& status) {
  constexpr std::string_view kPrefix = "Line ";
  require(status.starts_with(kPrefix), "a status names its line");
  return std::stoi(status.substr(kPrefix.size()));
}

bool errorOnLine(const ScriptCheck& check, int line) {
  return std::any_of(check.findings.begin(), check.findings.end(), [line](const auto& finding) {
    return finding.line == line && finding.severity == ScriptFinding::Severity::Error;
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string script = fuzz::scriptFileWith(data, size);
  fuzz::ScriptRunRig rig(size);
  const std::vector<std::string> lines =
      scriptLinesOf(std::string_view(reinterpret_cast<const char*>(data), size));
  const ScriptCheck check = checkScript(lines, rig.bandwidth());
  rig.play(script);
  rig.requireEndedSoundly();

  // The interpreter's messages and those of a tone that cannot start.
  std::vector<std::string> messages = rig.host.messages;
  const std::vector<std::string>& controlMessages = rig.run().controls.messages();
  messages.insert(messages.end(), controlMessages.begin(), controlMessages.end());
  require(messages.size() <= 1, "a message ends the run");
  require(!rig.host.statuses.empty(), "a run reads at least one line");
  const int last = lineOfStatus(rig.host.statuses.back());
  const ScriptPass& pass = check.pass;

  if (!check.hasErrors())
    require(messages.empty(), "a script the check passes plays without a message");
  if (!messages.empty()) {
    // Past the last line the run reads blank lines; the check reports that on the last line.
    const int reported = std::min(last, std::max<int>(1, static_cast<int>(lines.size())));
    require(errorOnLine(check, reported),
            "the run stops at a line where the check reports an error");
  }
  if (!rig.wasCutShort()) {
    if (messages.empty()) {
      require(pass.ending == ScriptPass::Ending::End && last == pass.endingLine,
              "a run without a message ends on the \"end\" where the check's pass ends");
    } else {
      // A failed start included: the check's pass ends there too, so that a render asks a
      // length of no script that stops.
      require(pass.ending == ScriptPass::Ending::Invalid && last == pass.endingLine,
              "a run that stops with a message stops where the check's pass ends");
    }
    if (pass.ending == ScriptPass::Ending::Invalid) {
      require(!messages.empty(), "where the check's pass stops the run, the run stops");
    }
  }
  return 0;
}
