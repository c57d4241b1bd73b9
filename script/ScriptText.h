// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace quor {

// A script file's lines as a run reads them, for those who take the whole file at once (the
// check, the editor): the bytes decoded from Windows-1252, split at LF, every CR dropped. A
// last line without LF counts; the nothing after a final LF is no line.
std::vector<std::string> scriptLinesOf(std::string_view bytes);

// The bytes of a script file that holds `lines` (UTF-8): Windows-1252, each line ended by
// CR LF, as the Windows version writes them.
std::string scriptFileBytes(const std::vector<std::string>& lines);

// Text from a script as a terminal may be given it: every control character but the line
// break written out (a tab as \t, ESC as \x1b, a C1 control as \u009b), so that none acts on
// the terminal, and cut after `longest` characters with "..." appended: the whole text, or
// with `eachWord` every run of characters between spaces and line breaks on its own.
std::string shownScriptText(std::string_view utf8, size_t longest, bool eachWord = false);

}  // namespace quor
