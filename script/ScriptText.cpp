// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScriptText.h"

#include <algorithm>
#include <cstdio>

#include "Windows1252.h"

namespace quor {

std::vector<std::string> scriptLinesOf(std::string_view bytes) {
  const std::string text = decodeWindows1252(bytes);
  std::vector<std::string> lines;
  std::string line;
  for (const char c : text) {
    if (c == '\n') {
      // The moved-from string is left in an unspecified state, so the next line clears it before
      // it is reused.
      lines.push_back(std::move(line));
      line.clear();
    } else if (c != '\r') {
      line += c;
    }
  }
  // "a\nb" gives two lines, "a\n" gives one, and "" gives none.
  if (!text.empty() && text.back() != '\n') lines.push_back(std::move(line));
  return lines;
}

std::string scriptFileBytes(const std::vector<std::string>& lines) {
  std::string text;
  // The lines are encoded after CR LF is appended. For lines without CR or LF, scriptLinesOf reads
  // these bytes back as the same lines.
  for (const std::string& line : lines) text += line + "\r\n";
  return encodeWindows1252(text);
}

std::string shownScriptText(std::string_view utf8, size_t longest, bool eachWord) {
  std::string shown;
  size_t run = 0;  // characters of the text, or of the word, so far
  bool cut = false;
  for (size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    size_t length = 1;
    // Works out the sequence length from the lead byte; a stray continuation byte counts as one
    // character.
    if (lead >= 0xF0) {
      length = 4;
    } else if (lead >= 0xE0) {
      length = 3;
    } else if (lead >= 0xC0) {
      length = 2;
    }
    // Clamped so that a sequence cut off at the end of the text stays inside the view.
    length = std::min(length, utf8.size() - i);
    const std::string_view character = utf8.substr(i, length);
    i += length;
    if (eachWord && (character == " " || character == "\n")) {
      shown += character;
      run = 0;
      cut = false;
      continue;
    }
    if (cut) continue;
    // With longest 3, "abcde" gives "abc..." and stops. With eachWord, the word's remaining
    // characters are skipped until a space or line break resets run.
    if (run == longest) {
      shown += "...";
      cut = true;
      if (!eachWord) break;
      continue;
    }
    ++run;
    char escaped[8];
    if (character == "\t") {
      shown += "\\t";
    } else if (lead < 0x20 || lead == 0x7F) {
      std::snprintf(escaped, sizeof escaped, "\\x%02x", lead);
      shown += escaped;
    } else if (lead == 0xC2 && length == 2 && static_cast<unsigned char>(character[1]) < 0xA0) {
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(character[1]));
      shown += escaped;
    } else {
      shown += character;
    }
  }
  return shown;
}

}  // namespace quor
