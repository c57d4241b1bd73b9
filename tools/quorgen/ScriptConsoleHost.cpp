// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScriptConsoleHost.h"

#include "QuorgenSetup.h"
#include "ScriptText.h"

namespace quor::tools {

namespace {

// A word longer than any file name is script text, cut to this.
constexpr size_t kLongestWord = 260;

}  // namespace

void ScriptConsoleHost::showMessage(const std::string& text) {
  failed_ = true;
  say(messageLines(text));
}

void ScriptConsoleHost::say(const std::string& line) {
  // The lines and messages of a run carry the script's own text (the command word, a delay's
  // argument): no escape sequence of it reaches the terminal, and no field fills the screen.
  err_ << shownScriptText(line, kLongestWord, true) << "\n" << std::flush;
}

}  // namespace quor::tools
