// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScriptLine.h"

namespace quor {

namespace {

// Casts to unsigned so that bytes above 0x7F, such as Windows-1252 or UTF-8 letters, are not read
// as negative chars and trimmed as if they were control characters.
bool isTrimmed(char c) {
  return static_cast<unsigned char>(c) <= 0x20;
}

}  // namespace

std::string_view trimScriptLine(std::string_view line) {
  while (!line.empty() && isTrimmed(line.front())) line.remove_prefix(1);
  while (!line.empty() && isTrimmed(line.back())) line.remove_suffix(1);
  return line;
}

void ScriptFields::take(std::string_view trimmedLine) {
  size_t current = 0;
  // Only field 1 is cleared up front; each later field is cleared only when a space reaches it, so
  // any unreached field keeps its old text.
  fields_[current].clear();
  for (char c : trimmedLine) {
    if (c != ' ') {
      fields_[current] += c;
      continue;
    }
    // Index 8 is the ninth field, so a space inside it ends the split.
    if (current == fields_.size() - 1) break;  // the ninth space ends the last field
    fields_[++current].clear();
  }
}

}  // namespace quor
