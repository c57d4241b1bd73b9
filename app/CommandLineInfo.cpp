// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLineInfo.h"

#include <string_view>

#include "Version.h"

namespace quor {

namespace {

// Printed as is for -h or --help by quor-generator; the raw string ends in a newline, so the shell
// prompt that follows starts on a line of its own.
constexpr const char* kHelp =
    R"(Usage: quor-generator [FILE]
Quor Generator plays test tones through the sound card: a constant frequency or a
sweep, sine, square or triangular, at a level in decibel steps, for a period that
loops or ends, continuous or pulsed. Press F1 in the window for its help.

Only the first argument is looked at, and only when it names an existing file:
a name whose last three characters are "qvp" is a tone settings file, whose four
presets are loaded before the window opens; a name whose last three characters are
"qvs" is a tone script, which is run, and the program then exits. Anything else
starts the program as usual.

Options:
  -h, --help     show this help and exit
      --version  show the version and exit
)";

// The script editor's counterpart of kHelp, printed the same way by quor-script-editor.
constexpr const char* kScriptEditorHelp =
    R"(Usage: quor-script-editor [FILE]
Quor Script Editor writes the tone scripts (.qvs) that Quor Generator and quorgen
play: one command per line (tone, sweep, delay, pause, rem, repeat, end), its
arguments separated by single spaces. Each line the interpreter would refuse or not
take as written is marked as it is typed, with the findings of 'quorgen check'; F5
plays the script with 'quorgen play', at the bandwidth chosen in the editor and with
the output settings, waveform and offset that Quor Generator saved when its window
last closed. A pause line asks in the editor and waits for OK.

FILE is opened, or started as a new script when it does not exist yet. Without it,
as Quor Generator starts the editor, a new script holds a tone and "end", with the
language in comment lines after "end", where a run never reads them. Files are saved
as Windows-1252 text with CR LF line ends, whole or not at all.

Options:
  -h, --help     show this help and exit
      --version  show the version and exit
)";

// Only argv[1] is examined, so an option in any later place is not answered here: "quor-generator
// tones.qvp --help" gives nullopt and the program starts with the file. An answered option gives
// exit status 0; nullopt tells the caller to go on starting normally.
std::optional<int> answer(int argc, char** argv, std::ostream& out, const char* program,
                          const char* help) {
  // With no argument beyond the program name, argv[1] is never read.
  if (argc < 2) return std::nullopt;
  // A string_view compares with the literals below by content, not by pointer.
  const std::string_view first = argv[1];
  if (first == "--help" || first == "-h") {
    out << help;
    return 0;
  }
  if (first == "--version") {
    // The program name is passed through so that each of the two programs reports its own name
    // with the version.
    out << versionLine(program);
    return 0;
  }
  return std::nullopt;
}

}  // namespace

// The generator's name and help text; both programs share the same two options.
std::optional<int> answerInfoArgument(int argc, char** argv, std::ostream& out) {
  return answer(argc, argv, out, "quor-generator", kHelp);
}

std::optional<int> answerScriptEditorInfoArgument(int argc, char** argv, std::ostream& out) {
  return answer(argc, argv, out, "quor-script-editor", kScriptEditorHelp);
}

}  // namespace quor
