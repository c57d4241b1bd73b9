// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a tone script file, read by the check behind `quorgen check` and the script
// editor's marks, at a bandwidth picked by the input's length. The findings come in line
// order, each on a line of the script; every message is text a terminal and the editor can
// show (valid UTF-8); an ending of the first pass that stops the run is an error the check
// reports; and what the editor saves of the lines (Windows-1252, CR LF) reads back as the
// same lines and checks the same.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzProperty.h"
#include "ScriptCheck.h"
#include "ScriptText.h"
#include "WindowLayout.h"

namespace {

using namespace quor;
using fuzz::require;

bool validUtf8(std::string_view text) {
  size_t at = 0;
  while (at < text.size()) {
    const auto lead = static_cast<unsigned char>(text[at]);
    size_t length = 1;
    uint32_t code = lead;
    if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      code = lead & 0x07u;
    } else if (lead >= 0xE0) {
      length = 3;
      code = lead & 0x0Fu;
    } else if (lead >= 0xC2 && lead < 0xE0) {
      length = 2;
      code = lead & 0x1Fu;
    } else if (lead >= 0x80) {
      return false;
    }
    if (at + length > text.size()) return false;
    for (size_t i = 1; i < length; ++i) {
      const auto next = static_cast<unsigned char>(text[at + i]);
      if ((next & 0xC0u) != 0x80u) return false;
      code = code << 6 | (next & 0x3Fu);
    }
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    if (overlong || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    at += length;
  }
  return true;
}

void requireSoundReport(const ScriptCheck& check, const std::vector<std::string>& lines) {
  // The missing "end" is reported on the last line; the run's message names the one after it.
  const int lastLine = std::max<int>(1, static_cast<int>(lines.size()));
  int previous = 1;
  for (const ScriptFinding& finding : check.findings) {
    require(finding.line >= previous, "the findings come in line order");
    require(finding.line <= lastLine, "every finding is on a line of the script");
    require(!finding.message.empty(), "every finding says something");
    require(validUtf8(finding.message), "every finding is valid UTF-8");
    previous = finding.line;
  }
  const ScriptPass& pass = check.pass;
  require(pass.endingLine >= 1 && pass.endingLine <= static_cast<int>(lines.size()) + 1,
          "the first pass ends on a line of the script or the one after it");
  require(std::isfinite(pass.seconds) && pass.seconds >= 0, "the pass lasts a time");
  if (pass.ending == ScriptPass::Ending::Invalid) {
    require(check.hasErrors(), "a pass that stops the run is an error");
    const int reported = std::min(pass.endingLine, lastLine);
    bool found = false;
    for (const ScriptFinding& finding : check.findings)
      found =
          found || (finding.line == reported && finding.severity == ScriptFinding::Severity::Error);
    require(found, "the line where the run stops has an error");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string>& bandwidths = bandwidthItems();
  const std::string& bandwidth = bandwidths[size % bandwidths.size()];

  const std::vector<std::string> lines = scriptLinesOf(bytes);
  const ScriptCheck check = checkScript(lines, bandwidth);
  requireSoundReport(check, lines);
  for (const ScriptFinding& finding : check.findings)
    require(validUtf8(formatFinding("script.qvs", finding)), "a report line is valid UTF-8");

  const std::vector<std::string> saved = scriptLinesOf(scriptFileBytes(lines));
  require(saved == lines, "the saved script reads back as the same lines");
  const ScriptCheck again = checkScript(saved, bandwidth);
  require(again.findings == check.findings, "the saved script checks the same");
  return 0;
}
