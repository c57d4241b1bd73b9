// SPDX-License-Identifier: GPL-3.0-or-later
#include "QuorgenOptions.h"

#include <getopt.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <string_view>
#include <vector>

#include "Channels.h"
#include "Fade.h"
#include "FileType.h"
#include "NoteName.h"
#include "QuorgenChecks.h"
#include "WindowLayout.h"

namespace quor::tools {

namespace {

// getopt's answer for each option; above every character, so that they never meet the
// characters it answers for single letters.
enum Option : int {
  // 256 lies above every value of an unsigned char, the codes getopt answers for single letters,
  // so the codes from here on never meet them.
  Freq = 256,
  Sweep,
  Init,
  Final,
  Log,
  Linear,
  Ess,
  SweepFade,
  Period,
  Level,
  Waveform,
  Pulses,
  Duty,
  Offset,
  Loop,
  Bandwidth,
  Bits,
  Float,
  Dither,
  Seed,
  Fade,
  A4,
  Buffers,
  BufferSize,
  Channels,
  Beat,
  Device,
  Output,
  Type,
  Inverse,
  Length,
  Report,
  Expect,
  Help,
  Version,
  // One past the last option: OptionsEnd - Freq is the option count, the length of kOptions and of
  // GivenArguments::options.
  OptionsEnd
};

// One row per option. getopt's table, the help and the error messages are all built from these
// rows.
struct OptionEntry {
  Option id;
  const char* name;
  const char* letter;     // a one-letter alias, or nullptr
  const char* valueName;  // nullptr for a switch
  const char* description;
};

// In the order of the help.
constexpr OptionEntry kOptions[] = {
    {Freq, "freq", nullptr, "TEXT",
     "Frequency in Hz of a constant tone, above 0 and below the bandwidth (the Frequency "
     "field)."},
    {Sweep, "sweep", nullptr, nullptr,
     "Play a sweep from --init to --final instead of a constant tone (the Frequency Sweep "
     "page)."},
    {Init, "init", nullptr, "TEXT",
     "Initial frequency in Hz of a sweep, below the bandwidth (the Initial Frequency field)."},
    {Final, "final", nullptr, "TEXT",
     "Final frequency in Hz of a sweep, below the bandwidth (the Final Frequency field)."},
    {Log, "log", nullptr, nullptr, "Logarithmic sweep (Logarithmic Sweep checked; default)."},
    {Linear, "linear", nullptr, nullptr, "Linear sweep (Logarithmic Sweep unchecked)."},
    {Ess, "ess", nullptr, nullptr,
     "Synchronized exponential sweep (Synchronized checked): its rate L = round(f1 T / "
     "ln(f2 / f1)) / f1 makes f1 L whole, the phase is 2 pi f1 L (exp(t / L) - 1), and the "
     "period becomes L ln(f2 / f1), rounded to a whole sample; harmonic m deconvolves L ln m "
     "ahead of the linear response. Rising sweeps only. L and the harmonics' leads are shown "
     "on standard error."},
    {SweepFade, "sweep-fade", nullptr, "IN,OUT",
     "--ess only: half-Hann fades of IN and OUT milliseconds (0.5 (1 - cos(pi k / F)) over "
     "the F samples of each) at the start and the end of the sweep."},
    {Period, "period", nullptr, "TEXT",
     "Tone period in whole seconds, 1 to 120 (the Period field)."},
    {Level, "level", nullptr, "TEXT",
     "Output level, 0 to 100 = full scale, in dB steps (the Level field)."},
    {Waveform, "waveform", nullptr, "KIND",
     "sine, square, triangular, or white, pink, brown or band noise (the Wave Form list); band "
     "noise is a third of an octave around the frequency, and a sweep sweeps it."},
    {Pulses, "pulses", nullptr, "TEXT",
     "Pulses per second, 0 to 120, 0 = continuous (the Pulses/sec field)."},
    {Duty, "duty", nullptr, "TEXT",
     "Duty cycle of the pulses in percent, 1 to 100 (the Duty Cycle field)."},
    {Offset, "offset", nullptr, nullptr,
     "Shift the signal above zero (the Positive offset check box)."},
    {Loop, "loop", nullptr, "SECONDS",
     "Repeat the period (the Loop check box) and stop after SECONDS (rounded to a whole "
     "sample). Without it the tone ends after its period."},
    {Bandwidth, "bandwidth", nullptr, "HZ",
     "5512.5, 11025, 22050, 24000, 48000, 44100 or 96000 Hz; the sample rate is twice this, "
     "up to 192000 (the Bandwidth list)."},
    {Bits, "bits", nullptr, "BITS",
     "8, 16 or 24 bits per sample (the Signal resolution list). A 24-bit sample is the value "
     "that the 16-bit one is rounded from, at 24-bit full scale with the same rounding."},
    {Float, "float", nullptr, nullptr,
     "32-bit float samples, the value that the 16-bit sample is rounded from divided by 32768 "
     "(32 float in the Signal resolution list); not with --bits."},
    {Dither, "dither", nullptr, nullptr,
     "TPDF dither on 8-, 16- and 24-bit samples, the same in every render (Dither in the Tools "
     "menu); off, every sample is exact."},
    {Seed, "seed", nullptr, "N",
     "The noise's seed, 0 to 18446744073709551615 (default 1): "
     "the same seed and settings give the same samples, on every machine."},
    {Fade, "fade", nullptr, "MS",
     "Soft start and stop: a raised-cosine fade of MS milliseconds, 1 to 1000, in at the start "
     "and out where the tone ends (Soft start and stop in the Tools menu); 0, as without it, "
     "no fade."},
    {A4, "a4", nullptr, "HZ",
     "The A4 that note names start from, 400 to 480 Hz (Note Reference (A4) in the Tools menu; "
     "default 440)."},
    {Buffers, "buffers", nullptr, "N", "2, 3 or 4 buffers in the ring (the Signal Buffers list)."},
    {BufferSize, "buffer-size", nullptr, "BYTES",
     "Bytes per buffer: 4096, 8192, 16384, 32768 or 64536 (the Buffer Size list)."},
    {Channels, "channels", nullptr, "MODE",
     "mono (one channel, the default), left, right, both, inverted (both, the right "
     "mirrored about the signal's centre) or binaural (the right plays every frequency plus "
     "--beat); every mode but mono plays and renders two channels (the Channels list)."},
    {Beat, "beat", nullptr, "HZ",
     "The beat of --channels binaural, 0.1 to 100 Hz (the Beat field; default 4)."},
    {Device, "device", nullptr, "N",
     "play only: item of the device list, 0 = the system's default output (the Device list; "
     "see 'quorgen devices')."},
    {Output, "output", "o", "FILE",
     "render only: the sound file to write, a regular file, new or existing (a link writes the "
     "file it points at; a device, FIFO, socket or folder is refused); its extension chooses "
     "the type (.wav, .flac, .aif or .aiff, .w64, .caf, .raw or .pcm; none: WAV), and one "
     "that names no type is refused; - writes a WAV to standard output for a pipe."},
    {Type, "type", nullptr, "TYPE",
     "render only: write wav, flac (8, 16 or 24 bit), aiff, w64, caf or raw (the samples "
     "alone, little-endian) whatever the name's extension; -o - takes wav or raw."},
    {Inverse, "inverse", nullptr, "FILE",
     "render --ess only: also write the inverse filter, a mono float WAV: the sweep reversed "
     "in time under an envelope falling 6 dB per octave, scaled so that the sweep convolved "
     "with it peaks at 1."},
    {Length, "length", nullptr, "SECONDS",
     "render of a script only: stop after SECONDS of output (rounded to a whole sample); "
     "needed for a script that repeats."},
    {Report, "report", nullptr, "FILE",
     "play and render: write a JSON report of every sample into FILE, a regular file: the "
     "program and version, every option in effect, the format, and for each script line that "
     "sounds or waits (one segment for a tone) its fields as taken, first sample, number of "
     "samples and their SHA-256, and the SHA-256 of all sample data (see the manual page)."},
    {Expect, "expect", nullptr, "SHA256",
     "play and render: exit with status 1 when the SHA-256 of the sample data is not SHA256 "
     "(as --report gives it); the file rendered is then kept only when -o named it. Without "
     "-o, render writes NAME.wav beside the script NAME.qvs, or quorgen.wav for a tone, and "
     "never over a file of that name."},
    {Help, "help", "h", nullptr, "Show this help."},
    {Version, "version", nullptr, nullptr, "Show the version."},
};

// A label and its text for the two-column Commands and Arguments sections of the help.
struct HelpEntry {
  const char* label;
  const char* text;
};

constexpr const char* kAbout =
    "Quor Generator on the command line: plays a tone or a tone script through the sound "
    "server, renders the tone into a sound file (WAV, FLAC, AIFF, W64, CAF or raw), checks "
    "a script, or turns a recording of its measurement sweep into an impulse response.";

// The commands in the order the help lists them.
constexpr HelpEntry kCommands[] = {
    {"play [options] [SCRIPT]",
     "play a tone, or the tone script SCRIPT (.qvs); Ctrl+C stops at once"},
    {"render [options] [SCRIPT] -o FILE",
     "write a sound file (WAV unless the name's extension or --type says otherwise) at the "
     "tone's sample rate, mono, or two channels for --channels other "
     "than mono or a script that plays them, as fast as the machine allows: a tone "
     "that ends holds exactly its period (the window plays whole buffers), a loop exactly "
     "--loop; RF64 from 4 GiB of data on"},
    {"check [--bandwidth HZ] SCRIPT",
     "report the lines of SCRIPT that a run would refuse or not take as written, as "
     "FILE:LINE: error|warning: text"},
    {"devices", "list the output devices with their item numbers"},
    {"ir RECORDING --ess --init F1 --final F2 --period T -o FILE",
     "deconvolve a recording of that synchronized sweep (a WAV, FLAC or other sound file "
     "from any program, at the sweep's sample rate: give its --bandwidth; of two or more "
     "channels the first) into its impulse response by FFT: a mono float WAV whose linear "
     "response starts at the sample it prints, the harmonics 2 to 5 before it at the "
     "samples it prints; a recording of the sweep at level 100 through nothing gives 0 dB "
     "across the sweep's band"},
};

// Paragraphs printed after the commands, each filled to the full width with no indent.
constexpr const char* kNotes[] = {
    "Options are the main window's controls, given as a user would type them; a number takes "
    "\",\" or \".\" as its decimal separator, and a value that the window would not take or "
    "would correct is refused. Defaults are the window's first start: "
    "sine, 1000 Hz, period 3, level 100, no pulses, no offset, mono, bandwidth 11025, 4 "
    "buffers of 16384 bytes, 16 bit, and no loop.",
    "A script plays its lines as the window's Run Tone Script does: --waveform, --offset, "
    "--channels, --beat, --bandwidth, --bits, --buffers, --buffer-size and --device set what a "
    "script does not set; the other tone options fill in the window's fields before the run, and "
    "each tone or "
    "sweep line types its own fields over them. play shows each line (\"Line 3: tone\") and the "
    "script's messages on standard error; a pause line waits for Enter when standard input is "
    "a terminal, or for a line when it is a pipe (the script editor asks with a button), and "
    "goes on at once otherwise. render skips pauses, writes each tone exactly as a render of that "
    "tone alone and each delay as silence (N seconds of N x sample rate samples), and shows a "
    "progress bar on a terminal.",
    "Exit status: 0 done (a script ended by \"end\" or by --length), 1 the sound device or the "
    "file failed (a sound server that takes no sound for 5 seconds counts as failed: \"the "
    "sound server does not respond\"), or a script ended by an error or an invalid line (a "
    "rendered file keeps what was played up to that line), or check found errors, or the "
    "samples' SHA-256 is not the one --expect gave; 2 bad command line; 130 stopped with "
    "Ctrl+C, at once also while the sound server does not respond "
    "(render then writes no file).",
};

constexpr HelpEntry kArguments[] = {
    {"command", "play, render, check, devices or ir"},
    {"script", "the tone script (.qvs) to play, render or check"},
};

// Checked at compile time: row i must hold the option whose code is Freq + i, and there must be
// exactly one row per code, so that entryOf can index by code.
constexpr bool optionsInCodeOrder() {
  for (size_t i = 0; i < std::size(kOptions); ++i)
    if (kOptions[i].id != Freq + static_cast<int>(i)) return false;
  return std::size(kOptions) == OptionsEnd - Freq;
}
static_assert(optionsInCodeOrder(), "kOptions[code - Freq] is the option of that code");

// Valid for every code from Freq to OptionsEnd - 1, as the static_assert proves for kOptions.
const OptionEntry& entryOf(Option id) {
  return kOptions[id - Freq];
}

// The help fits a terminal of 80 columns; the texts of two-column entries start at kColumn.
constexpr size_t kWidth = 79;
// The help's first-column labels stop two columns short of this, as helpLine's test works out.
constexpr size_t kColumn = 27;

// `text` filled into lines of kWidth columns, each indented by `indent` spaces.
std::string filled(std::string_view text, size_t indent) {
  // lines collects the finished lines; line is the one being filled.
  std::string lines, line;
  size_t start = 0;
  while (start < text.size()) {
    // Words are split at single spaces; two spaces in a row give an empty word, which adds an
    // extra space.
    size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view word = text.substr(start, end - start);
    // A word that would pass kWidth starts a new line unless the line is empty, so a word longer
    // than the width stands alone. At indent 27, a 45-character line and a 7-character word give
    // 27 + 45 + 1 + 7 = 80 > 79, so the line is flushed first.
    if (!line.empty() && indent + line.size() + 1 + word.size() > kWidth) {
      lines += std::string(indent, ' ') + line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + std::string(word);
    // Past the space; after the last word, start goes beyond the text's size and the loop ends.
    start = end + 1;
  }
  // The last line is always added, so an empty text still gives one indented empty line.
  return lines + std::string(indent, ' ') + line + "\n";
}

// "  LABEL   text ...", the text beside the label, or below it when the label is too long.
std::string helpLine(const std::string& label, std::string_view text) {
  // The text is filled at kColumn, so its first line begins with kColumn spaces that the label can
  // overwrite.
  std::string lines = filled(text, kColumn);
  const std::string head = "  " + label;
  // The label takes the first line's leading spaces only when it leaves at least one space before
  // the text, that is "  " plus a label of up to 23 characters. A longer label stands on its own
  // line with the text starting below it.
  if (head.size() + 1 < kColumn) return lines.replace(0, head.size(), head);
  return head + "\n" + lines;
}

std::string optionLabel(const OptionEntry& entry) {
  // For example "-o, --output <FILE>", or "--sweep" for a switch without a letter.
  std::string label = entry.letter ? std::string("-") + entry.letter + ", " : "";
  label += std::string("--") + entry.name;
  if (entry.valueName) label += std::string(" <") + entry.valueName + ">";
  return label;
}

// Index of `value` among `items`, or nullopt.
std::optional<int> itemOf(const std::vector<std::string>& items, const std::string& value) {
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i] == value) return static_cast<int>(i);
  return std::nullopt;
}

std::string joined(const std::vector<std::string>& items) {
  std::string text;
  for (const auto& item : items) text += (text.empty() ? "" : ", ") + item;
  return text;
}

// The number that all of `text` holds; spaces around it and a leading "+" are allowed.
template <typename Number>
std::optional<Number> numberIn(std::string_view text) {
  // The characters that std::isspace counts as space in the C locale.
  constexpr std::string_view kSpaces = " \t\n\v\f\r";
  const size_t first = text.find_first_not_of(kSpaces);
  if (first == std::string_view::npos) return std::nullopt;
  // Cut to the span from the first to the last non-space character.
  text = text.substr(first, text.find_last_not_of(kSpaces) + 1 - first);
  // from_chars reads no leading "+", so one is dropped. "+-" keeps its "+", so from_chars fails on
  // it instead of reading a negative number.
  if (text.starts_with('+') && !text.starts_with("+-")) text.remove_prefix(1);
  Number value{};
  const char* end = text.data() + text.size();
  // from_chars must take the whole text: "12x" stops at the x and is refused, as is a value out of
  // Number's range or, for an unsigned type, a minus sign.
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc{} || stop != end) return std::nullopt;
  return value;
}

const std::vector<option>& getoptTable() {
  // Built once, on the first call: each option's long name, plus its one-letter alias as a second
  // row with the same code.
  static const std::vector<option> table = [] {
    std::vector<option> rows;
    for (const OptionEntry& entry : kOptions) {
      const int argument = entry.valueName ? required_argument : no_argument;
      // A null flag makes getopt answer the row's val, which is the option's code.
      rows.push_back({entry.name, argument, nullptr, entry.id});
      if (entry.letter) rows.push_back({entry.letter, argument, nullptr, entry.id});
    }
    // The all-zero row ends the table, as getopt_long requires.
    rows.push_back({});
    return rows;
  }();
  return table;
}

// What is wrong with `word`, which getopt matched to no option or, shortened, to several.
std::string unmatched(const std::string& word) {
  std::string_view name(word);
  // Leading dashes and any "=value" are cut: "--fr=5" leaves "fr".
  name.remove_prefix(std::min(name.find_first_not_of('-'), name.size()));
  name = name.substr(0, name.find('='));
  std::vector<std::string> candidates;
  // An empty name matches no entry, so it is reported as unknown.
  for (const OptionEntry& entry : kOptions)
    if (!name.empty() && std::string_view(entry.name).starts_with(name))
      candidates.push_back(std::string("--") + entry.name);
  // For example "--b" starts bandwidth, bits, buffers, buffer-size and beat, so it is called
  // ambiguous and all five are listed.
  if (candidates.size() > 1) return "ambiguous option '" + word + "': " + joined(candidates);
  return "unknown option '" + word + "'";
}

// Why getopt refused `word` with `code`.
std::string refusal(int code, const std::string& word) {
  // The ':' at the start of the optstring makes getopt answer ':' for an option given without its
  // required value.
  if (code == ':') return "missing value after '" + word + "'";
  // An optopt of Freq or above is the code of a long option given a value that it does not take,
  // such as "--sweep=1"; the "=..." is cut from the word.
  if (optopt >= Freq) return "unexpected value after '" + word.substr(0, word.find('=')) + "'";
  // A character getopt took for a one-letter option; it may sit inside `word`.
  if (optopt > 0) return "unknown option '-" + std::string(1, static_cast<char>(optopt)) + "'";
  // An optopt of 0 leaves a long name that matched no option or matched several.
  return unmatched(word);
}

// The command line as given, before its meaning is looked at: each option's value (the last
// one given; empty for a switch) and the other arguments in their order.
struct GivenArguments {
  // One slot per option code, indexed by code minus Freq; a later repeat of an option overwrites
  // the earlier value.
  std::array<std::optional<std::string>, OptionsEnd - Freq> options;
  std::vector<std::string> positional;
  std::string error;

  const std::optional<std::string>& valueOf(Option id) const { return options[id - Freq]; }
  bool isSet(Option id) const { return valueOf(id).has_value(); }
  // Precondition: isSet(id), since the optional is dereferenced unchecked.
  const std::string& value(Option id) const { return *valueOf(id); }
};

GivenArguments scan(const std::vector<std::string>& arguments) {
  GivenArguments given;
  std::vector<std::string> words = arguments;  // getopt's argv is writable
  // getopt skips argv[0], so an empty list gets a program name and parsing starts at the first
  // real argument.
  if (words.empty()) words.emplace_back("quorgen");
  std::vector<char*> argv;
  // argv points into words' strings, which stay in place while getopt runs; words is not resized
  // after this.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(words.size());
  // With opterr at 0, getopt prints nothing itself; refusal words each message instead.
  opterr = 0;
  optind = 0;  // getopt keeps its place from the previous parse unless told to start afresh
  // "-" hands back the other arguments in their place, so options may follow the command and
  // the script even when POSIXLY_CORRECT is set; ":" tells a missing value from an unknown
  // option. A single dash takes long names too ("-freq 440"), as it always has.
  for (;;) {
    const int code = getopt_long_only(argc, argv.data(), "-:", getoptTable().data(), nullptr);
    if (code == -1) break;
    // Code 1 is a non-option argument, handed back in its place because of the leading '-' of the
    // optstring.
    if (code == 1) {
      given.positional.emplace_back(optarg);
    } else if (code >= Freq && code < OptionsEnd) {
      // A switch has no optarg; the empty string still marks it as set.
      given.options[code - Freq] = optarg ? optarg : "";
    } else {
      // argv[optind - 1] is the word that getopt has just passed, the one named in the message.
      given.error = refusal(code, argv[optind - 1]);
      return given;
    }
  }
  // What follows "--".
  given.positional.insert(given.positional.end(), argv.begin() + optind, argv.end() - 1);
  return given;
}

// Takes --ess, --sweep-fade and --inverse into the request; answers what is wrong with them.
std::string synchronizedSweepError(const GivenArguments& given, QuorgenRequest& r) {
  r.synchronized = given.isSet(Ess);
  // ir has sweep set already, so only --ess is asked for.
  if (r.command == QuorgenCommand::Ir && !r.synchronized)
    return "ir deconvolves a synchronized sweep: add --ess";
  if (r.synchronized && !r.sweep) return "--ess is a kind of sweep: add --sweep";
  // An unset logarithmic compares unequal to false, so only --linear is refused; --log or neither
  // passes.
  if (r.synchronized && r.logarithmic == false)
    return "--ess and --linear exclude each other: a synchronized sweep is exponential";
  // A number or a note name, from the A4 given; the window's first-start texts where none is
  // given.
  const auto hertz = [&](const std::string& text) -> std::optional<float> {
    // A number first, then a note name at the given A4. When neither reads, the rising check is
    // skipped and the text is left to toneValueError.
    if (const auto number = numberIn<float>(withDecimalPoint(text))) return number;
    const auto note = noteFrequency(text, r.noteReference.value_or(kDefaultNoteReference));
    return note ? std::optional<float>(static_cast<float>(*note)) : std::nullopt;
  };
  const auto from = hertz(r.init.value_or("100"));
  const auto to = hertz(r.final.value_or("10000"));
  // A negated comparison, so equal frequencies and a NaN are refused too.
  if (r.synchronized && from && to && !(*to > *from))
    return "--ess: a synchronized sweep rises: give a --final above --init";
  if (given.isSet(SweepFade)) {
    if (!r.synchronized) return "--sweep-fade is for a synchronized sweep (--ess)";
    const std::string& text = given.value(SweepFade);
    const size_t comma = text.find(',');
    // With no comma, substr(0, npos) is the whole text and out stays nullopt, so the value is
    // refused. "10,20" gives 10 and 20.
    const auto in = numberIn<float>(text.substr(0, comma));
    const auto out =
        comma == std::string::npos ? std::nullopt : numberIn<float>(text.substr(comma + 1));
    // The negated tests also refuse NaN; each fade is at most 1e6 ms.
    if (!in || !out || !(*in >= 0) || !(*out >= 0) || *in > 1e6f || *out > 1e6f)
      return "--sweep-fade needs two milliseconds from 0 up, IN,OUT (as 10,10), not '" + text + "'";
    r.sweepFade = std::make_pair(*in, *out);
  }
  if (given.isSet(Inverse)) {
    // Only the render of one tone; a render of a script is refused.
    if (r.command != QuorgenCommand::Render || !r.script.empty())
      return "--inverse is for the render of one tone";
    if (!r.synchronized) return "--inverse is the inverse of a synchronized sweep (--ess)";
    r.inverse = given.value(Inverse);
    if (r.inverse.empty() || r.inverse == "-") return "--inverse needs a file name";
    // An unset -o is an empty optional, which never equals a string, so the comparison only
    // matters when -o was given.
    if (r.inverse == given.valueOf(Output)) return "--inverse needs a file of its own, not -o's";
  }
  return {};
}

}  // namespace

// "tests/a.qvs" gives "tests/a.wav", and no script gives "quorgen.wav".
std::string defaultRenderOutput(const std::string& script) {
  if (script.empty()) return "quorgen.wav";
  std::filesystem::path output(script);
  output.replace_extension(".wav");
  // A script whose own name ends in .wav is not written over.
  if (output == std::filesystem::path(script)) output += ".wav";
  return output.string();
}

std::string quorgenHelp() {
  std::string help = "Usage: quorgen [options] command [SCRIPT]\n" + filled(kAbout, 0);
  help += "\nCommands:\n";
  for (const HelpEntry& command : kCommands) help += helpLine(command.label, command.text);
  for (const char* note : kNotes) help += "\n" + filled(note, 0);
  help += "\nOptions:\n";
  for (const OptionEntry& entry : kOptions) help += helpLine(optionLabel(entry), entry.description);
  help += "\nArguments:\n";
  for (const HelpEntry& argument : kArguments) help += helpLine(argument.label, argument.text);
  return help;
}

ParsedCommandLine parseQuorgenArguments(const std::vector<std::string>& arguments) {
  ParsedCommandLine result;
  const GivenArguments given = scan(arguments);
  // A scan error is answered as it stands, before --help or any command is looked at.
  if (!given.error.empty()) {
    result.error = given.error;
    return result;
  }
  QuorgenRequest& r = result.request;
  // --help is checked before --version, and either one wins over every other argument without a
  // command.
  if (given.isSet(Help)) {
    r.command = QuorgenCommand::Help;
    result.ok = true;
    return result;
  }
  if (given.isSet(Version)) {
    r.command = QuorgenCommand::Version;
    result.ok = true;
    return result;
  }
  const std::vector<std::string>& positional = given.positional;
  if (positional.empty()) {
    result.error = "a command is needed: play, render, check, devices or ir";
    return result;
  }
  const std::string& command = positional.front();
  if (command == "play") {
    r.command = QuorgenCommand::Play;
  } else if (command == "render") {
    r.command = QuorgenCommand::Render;
  } else if (command == "check") {
    r.command = QuorgenCommand::Check;
  } else if (command == "devices") {
    r.command = QuorgenCommand::Devices;
  } else if (command == "ir") {
    r.command = QuorgenCommand::Ir;
  } else {
    result.error = "unknown command '" + command + "'";
    return result;
  }
  // devices takes only the command word; every other command takes at most one more word, a script
  // or, for ir, the recording.
  const bool takesScript = r.command != QuorgenCommand::Devices;
  if (positional.size() > (takesScript ? 2 : 1)) {
    result.error = r.command == QuorgenCommand::Ir ? "ir takes one recording"
                   : takesScript                   ? "only one script is allowed"
                                                   : "devices takes no script";
    return result;
  }
  // For ir, the second word is the recording, which is kept in script.
  if (positional.size() == 2) r.script = positional.back();
  if (r.command == QuorgenCommand::Check && r.script.empty()) {
    result.error = "check needs a SCRIPT";
    return result;
  }
  if (r.command == QuorgenCommand::Ir && r.script.empty()) {
    result.error = "ir needs the RECORDING of the sweep";
    return result;
  }

  // `allowed` is in the order of the list's items, so its index is the item index.
  auto choice = [&](Option option, const std::vector<std::string>& allowed,
                    std::optional<int>& target) {
    // An option that was not given leaves target as it was.
    if (!given.isSet(option)) return true;
    // A comma is made a point first, so "5512,5" finds the "5512.5" bandwidth item.
    const std::optional<int> index = itemOf(allowed, withDecimalPoint(given.value(option)));
    if (!index) {
      result.error = std::string("--") + entryOf(option).name + " must be one of " +
                     joined(allowed) + ", not '" + given.value(option) + "'";
      return false;
    }
    target = index;
    return true;
  };

  r.freq = given.valueOf(Freq);
  r.init = given.valueOf(Init);
  r.final = given.valueOf(Final);
  r.period = given.valueOf(Period);
  r.level = given.valueOf(Level);
  r.pulses = given.valueOf(Pulses);
  r.duty = given.valueOf(Duty);
  // ir always deconvolves a sweep, so it counts as --sweep without the flag;
  // synchronizedSweepError below relies on this.
  r.sweep = given.isSet(Sweep) || r.command == QuorgenCommand::Ir;
  r.offset = given.isSet(Offset);
  r.beat = given.valueOf(Beat);
  // The window keeps a page's fields while the other page plays; here they would be lost
  // without a word.
  if (r.sweep && r.freq) {
    result.error =
        "--freq is the frequency of a constant tone: a sweep (--sweep) runs from "
        "--init to --final";
    return result;
  }
  if (!r.sweep && (r.init || r.final)) {
    result.error = std::string("--") + (r.init ? "init" : "final") +
                   " is a frequency of a sweep: add --sweep, or give a constant tone --freq";
    return result;
  }
  if (given.isSet(Log) && given.isSet(Linear)) {
    result.error = "--log and --linear exclude each other";
    return result;
  }
  // Left unset when neither switch is given, so that unset stays distinct from an explicit --log.
  if (given.isSet(Log)) r.logarithmic = true;
  if (given.isSet(Linear)) r.logarithmic = false;
  // Before the sweep's check, which reads note names from it.
  if (given.isSet(A4)) {
    const std::optional<double> hertz = numberIn<double>(withDecimalPoint(given.value(A4)));
    if (!hertz || !(*hertz >= kLowestNoteReference && *hertz <= kHighestNoteReference)) {
      result.error = "--a4 needs 400 to 480 Hz, not '" + given.value(A4) + "'";
      return result;
    }
    r.noteReference = hertz;
  }
  // Its rising check reads r.init, r.final and the A4 set above.
  if (const std::string refused = synchronizedSweepError(given, r); !refused.empty()) {
    result.error = refused;
    return result;
  }
  // The calls run left to right, and the first refused choice stops the chain with its error
  // already in result.
  if (!choice(Waveform, {"sine", "square", "triangular", "white", "pink", "brown", "band"},
              r.waveform) ||
      !choice(Channels, channelWords(), r.channels) ||
      !choice(Bandwidth, bandwidthItems(), r.bandwidth) ||
      !choice(Bits, {"8", "16", "24"}, r.bits) || !choice(Buffers, bufferCountItems(), r.buffers) ||
      !choice(BufferSize, bufferSizeItems(), r.bufferSize))
    return result;
  if (given.isSet(Float)) {
    if (r.bits) {
      result.error = "--float and --bits exclude each other: float samples have 32 bits";
      return result;
    }
    r.bits = 3;  // "32 float"
  }
  r.dither = given.isSet(Dither);
  if (given.isSet(Seed)) {
    // A sign or a value past 18446744073709551615 leaves seed empty and is refused.
    r.seed = numberIn<uint64_t>(given.value(Seed));
    if (!r.seed) {
      result.error = "--seed needs a whole number from 0 to 18446744073709551615, not '" +
                     given.value(Seed) + "'";
      return result;
    }
  }
  // After --float has set bits to 3, so --dither together with --float is refused here.
  if (r.dither && r.bits == 3) {
    result.error = "--dither is for integer samples: --float needs none";
    return result;
  }
  auto seconds = [&](Option option, std::optional<double>& target) {
    if (!given.isSet(option)) return true;
    const std::optional<double> value = numberIn<double>(withDecimalPoint(given.value(option)));
    // The negated test refuses zero, negatives and NaN; more than 1e6 seconds is refused too.
    if (!value || !(*value > 0) || *value > 1e6) {
      result.error = std::string("--") + entryOf(option).name +
                     " needs a positive number of seconds, not '" + given.value(option) + "'";
      return false;
    }
    target = value;
    return true;
  };
  if (!seconds(Loop, r.loopSeconds) || !seconds(Length, r.lengthSeconds)) return result;
  if (given.isSet(Fade)) {
    // Whole milliseconds only: numberIn<int> refuses "10.5".
    const std::optional<int> length = numberIn<int>(given.value(Fade));
    if (!length || *length < 0 || *length > kLongestFadeMs) {
      result.error =
          "--fade needs 0 (none) or 1 to 1000 milliseconds, not '" + given.value(Fade) + "'";
      return result;
    }
    r.fade = length;
  }
  if (given.isSet(Device)) {
    const std::optional<int> item = numberIn<int>(given.value(Device));
    if (!item || *item < 0) {
      result.error = "--device needs an item number from 'quorgen devices'";
      return result;
    }
    r.device = item;
  }
  // Every tone option but --bandwidth and --a4, the two that check accepts.
  const bool toneOptionsBesideBandwidth =
      r.freq || r.init || r.final || r.period || r.level || r.pulses || r.duty || r.sweep ||
      r.offset || r.logarithmic || r.waveform || r.loopSeconds || r.bits || r.dither || r.seed ||
      r.fade || r.channels || r.beat || r.buffers || r.bufferSize || r.synchronized;
  const bool toneOptions = toneOptionsBesideBandwidth || r.bandwidth;
  if (given.isSet(Expect)) {
    std::string sum = given.value(Expect);
    // Lower-cased, so upper-case hexadecimal digits are accepted and the sum is kept in one case.
    std::transform(sum.begin(), sum.end(), sum.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (sum.size() != 64 || sum.find_first_not_of("0123456789abcdef") != std::string::npos) {
      result.error =
          "--expect needs a SHA-256 of 64 hexadecimal digits, not '" + given.value(Expect) + "'";
      return result;
    }
    r.expect = sum;
  }
  if (given.isSet(Report)) {
    r.reportFile = given.value(Report);
    // "-" is refused, since with -o - standard output carries the sound.
    if (r.reportFile.empty() || r.reportFile == "-") {
      result.error = "--report needs the name of a FILE: standard output is the sound's (-o -)";
      return result;
    }
  }
  if ((r.expect || given.isSet(Report)) && r.command != QuorgenCommand::Play &&
      r.command != QuorgenCommand::Render) {
    result.error = std::string(r.expect ? "--expect" : "--report") + " is for play and render";
    return result;
  }
  // outputNamed records that -o itself named the file, which decides whether a render that fails
  // --expect keeps it.
  if (given.isSet(Output)) {
    r.output = given.value(Output);
    r.outputNamed = true;
  } else if (r.command == QuorgenCommand::Render && r.expect) {
    r.output = defaultRenderOutput(r.script);
  }
  if ((r.command == QuorgenCommand::Render || r.command == QuorgenCommand::Ir) &&
      r.output.empty()) {
    result.error = r.command == QuorgenCommand::Ir ? "ir needs -o FILE" : "render needs -o FILE";
    return result;
  }
  if (r.command != QuorgenCommand::Render && r.command != QuorgenCommand::Ir &&
      given.isSet(Output)) {
    result.error = "-o is for render and ir only";
    return result;
  }
  if (given.isSet(Type)) {
    if (r.command != QuorgenCommand::Render) {
      result.error = "--type is for render only";
      return result;
    }
    r.fileType = audio::fileTypeNamed(given.value(Type));
    if (!r.fileType) {
      result.error =
          "--type must be one of " + audio::fileTypeList() + ", not '" + given.value(Type) + "'";
      return result;
    }
  }
  if (r.command != QuorgenCommand::Play && r.device) {
    result.error = "--device is for play only";
    return result;
  }
  // ir's sweep is set by the command itself, so only the options that the help's ir line does not
  // take are refused here.
  if (r.command == QuorgenCommand::Ir &&
      (r.freq || r.level || r.pulses || r.duty || r.offset || r.waveform || r.loopSeconds ||
       r.bits || r.dither || r.channels || r.beat || r.buffers || r.bufferSize || r.fileType ||
       given.isSet(Length) || r.logarithmic || r.seed || r.fade)) {
    result.error =
        "ir takes no options but --ess, --init, --final, --period, --bandwidth, --sweep-fade, "
        "--a4 and -o";
    return result;
  }
  // Note names may stand wherever a frequency does: in every command but devices.
  if (r.command == QuorgenCommand::Devices && (toneOptions || r.noteReference)) {
    result.error = "devices takes no tone options";
    return result;
  }
  if (r.command == QuorgenCommand::Check && toneOptionsBesideBandwidth) {
    result.error = "check takes no options but --bandwidth and --a4";
    return result;
  }
  // --length needs a render and a script together.
  if (r.lengthSeconds && (r.command != QuorgenCommand::Render || r.script.empty())) {
    result.error = "--length is for render of a script only";
    return result;
  }
  if (r.loopSeconds && !r.script.empty()) {
    result.error = "--loop is for one tone: the tones of a script end by themselves";
    return result;
  }
  // A script may choose binaural itself; one tone plays the beat only in binaural.
  if (r.beat && r.script.empty() && r.channels != static_cast<int>(ChannelMode::Binaural)) {
    result.error = "--beat is the beat of --channels binaural";
    return result;
  }
  // Known before any sample is computed: the file could not take the samples.
  if (r.command == QuorgenCommand::Render && r.bits == 3) {
    const audio::FileTypeChoice named = audio::fileTypeForName(r.output);
    if ((r.fileType ? r.fileType : named.type) == audio::FileType::Flac) {
      result.error = "--float: a FLAC file holds integer samples of 8, 16 or 24 bits";
      return result;
    }
  }
  // Last, once every option is known: the values themselves are judged at the chosen bandwidth,
  // and the first one refused becomes the error.
  result.error = toneValueError(r);
  if (!result.error.empty()) return result;
  result.ok = true;
  return result;
}

}  // namespace quor::tools
