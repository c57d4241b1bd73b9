// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace quor {

// Frequencies typed as note names: a letter A to G, an optional sharp "#" or flat "b", an octave
// 0 to 9 and optional cents ("A4", "C#5", "Eb3", "A4+25c", "Bb2-10c"), in equal temperament
// from the A4 reference: f = reference * 2^((n - 57 + cents / 100) / 12), n being the note's
// semitones above C0.
inline constexpr double kDefaultNoteReference = 440.0;
inline constexpr double kLowestNoteReference = 400.0;
inline constexpr double kHighestNoteReference = 480.0;
inline constexpr double kLargestNoteCents = 100.0;

// The program's A4 reference, which every frequency field, option and script line reads.
double noteReference();
// Held within kLowestNoteReference..kHighestNoteReference; anything else (no number included)
// leaves the reference as it is and answers false.
bool setNoteReference(double hertz);

// The frequency in hertz of a note name, blanks around it allowed; empty for any other text.
std::optional<double> noteFrequency(std::string_view text, double reference);

// A text on its way to a note name as it is typed ("C", "C#", "C#5+", "C#5+2"): the change
// handling of a frequency field leaves it alone.
bool isNoteNameBeginning(std::string_view text);

// A frequency field's text in hertz: a note name at the program's reference, or a number as
// IntlStrToFloat reads it (and fails on, with its error).
float FrequencyToFloat(const std::string& text);

// The nearest note of a frequency and how far from it, as a readout shows it: "A4 +3 ct".
std::string noteNameOf(double hertz, double reference);

}  // namespace quor
