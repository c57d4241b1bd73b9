// SPDX-License-Identifier: GPL-3.0-or-later
#include "NoteName.h"

#include <cmath>
#include <cstdio>

#include "Conversions.h"

namespace quor {
namespace {

// Read by noteReference and FrequencyToFloat; only setNoteReference changes it, and only to a
// value inside the allowed range.
double gReference = kDefaultNoteReference;

// Semitones of each letter above C in its octave.
int letterSemitones(char letter) {
  switch (letter) {
    case 'C':
      return 0;
    case 'D':
      return 2;
    case 'E':
      return 4;
    case 'F':
      return 5;
    case 'G':
      return 7;
    case 'A':
      return 9;
    case 'B':
      return 11;
    default:
      return -1;
  }
}

// Only the first character goes through this, so a lowercase letter is accepted while the flat
// must still be a lowercase "b": "bb3" is B flat 3.
char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Only spaces are stripped; text that is all spaces gives an empty view, which scan rejects.
std::string_view trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// How far a text gets through the note grammar. `complete` is set when it is a whole note name.
struct Scan {
  bool prefix = false;    // every character so far fits the grammar
  bool complete = false;  // and it ends after the octave or after the cents' "c"
  int semitones = 0;      // above C0
  double cents = 0;
};

Scan scan(std::string_view text) {
  Scan s;
  size_t i = 0;
  if (text.empty()) return s;
  const int letter = letterSemitones(upper(text[i]));
  if (letter < 0) return s;
  ++i;
  int accidental = 0;
  if (i < text.size() && (text[i] == '#' || text[i] == 'b')) accidental = text[i++] == '#' ? 1 : -1;
  // A text that ends right after the letter or accidental ("C", "C#") is a beginning but not a
  // whole name.
  s.prefix = i == text.size();
  if (s.prefix || !isDigit(text[i])) return s;
  // For example "C#5" gives 12 * 5 + 0 + 1 = 61; "Cb0" gives -1 and "B#4" gives 60, one above B4.
  s.semitones = 12 * (text[i++] - '0') + letter + accidental;
  if (i == text.size()) {
    s.prefix = s.complete = true;
    return s;
  }
  if (text[i] != '+' && text[i] != '-') return s;
  const double sign = text[i++] == '-' ? -1 : 1;
  size_t digits = 0;
  double cents = 0;
  while (i < text.size() && isDigit(text[i])) cents = 10 * cents + (text[i++] - '0'), ++digits;
  // A decimal point counts only after at least one digit, so "A4+.5c" stops here and fails the
  // final test.
  if (i < text.size() && text[i] == '.' && digits > 0) {
    double scale = 0.1;
    for (++i; i < text.size() && isDigit(text[i]); ++i, scale /= 10)
      cents += scale * (text[i] - '0');
  }
  // Above 100 cents the text is neither a beginning nor a name, so typing more digits is not left
  // alone.
  if (cents > kLargestNoteCents) return s;
  s.cents = sign * cents;
  if (i == text.size()) {
    s.prefix = true;
    return s;
  }
  // The cents need digits and a final "c" or "C" with nothing after it; "A4+25" is only a
  // beginning.
  if (digits == 0 || (text[i] != 'c' && text[i] != 'C') || i + 1 != text.size()) return s;
  s.prefix = s.complete = true;
  return s;
}

}  // namespace

double noteReference() {
  return gReference;
}

bool setNoteReference(double hertz) {
  if (!(hertz >= kLowestNoteReference && hertz <= kHighestNoteReference)) return false;
  gReference = hertz;
  return true;
}

std::optional<double> noteFrequency(std::string_view text, double reference) {
  const Scan s = scan(trimmed(text));
  if (!s.complete) return std::nullopt;
  // A4 is 57 semitones above C0.
  return reference * std::exp2((s.semitones - 57 + s.cents / 100.0) / 12.0);
}

bool isNoteNameBeginning(std::string_view text) {
  return scan(trimmed(text)).prefix;
}

float FrequencyToFloat(const std::string& text) {
  if (const auto hertz = noteFrequency(text, gReference)) return static_cast<float>(*hertz);
  return IntlStrToFloat(text);
}

std::string noteNameOf(double hertz, double reference) {
  static constexpr const char* kNames[] = {"C",  "C#", "D",  "D#", "E",  "F",
                                           "F#", "G",  "G#", "A",  "A#", "B"};
  // The negated test also turns away NaN, along with zero, negatives and infinities.
  if (!(hertz > 0) || !std::isfinite(hertz)) return {};
  const double fromC0 = 57.0 + 12.0 * std::log2(hertz / reference);
  const long nearest = std::lround(fromC0);
  long cents = std::lround((fromC0 - static_cast<double>(nearest)) * 100.0);
  if (cents == 0) cents = 0;  // no "-0"
  // Floors toward minus infinity: nearest -1 gives octave -((11 + 1) / 12) = -1 and semitone 11,
  // so "B-1".
  const long octave = nearest >= 0 ? nearest / 12 : -((11 - nearest) / 12);
  const long semitone = nearest - 12 * octave;
  char text[48];
  // At the default reference 440 Hz gives "A4 +0 ct", since "%+ld" signs zero too.
  std::snprintf(text, sizeof text, "%s%ld %+ld ct", kNames[semitone], octave, cents);
  return text;
}

}  // namespace quor
