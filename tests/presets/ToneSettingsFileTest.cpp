// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>

#include "EngineFixture.h"
#include "PrivateTmpfs.h"
#include "ScratchFolder.h"
#include "ToneError.h"
#include "ToneSettingsFile.h"
#include "ToneSettingsFormat.h"

namespace quor::testing {
namespace {

// The block of a preset as the program starts, under the slot's name.
std::string startBlock(int slot) {
  // Twelve CR LF lines per slot, in the order Name, fEdit, InitFreq, FinalFreq, ActivePage,
  // Duration, Amplitude, WaveForm, Loop, Logarithmic, Pulses, DutyCycle; four blocks make the 48
  // lines, and PositiveOffset has no line.
  return "Memory " + std::to_string(slot) +
         "\r\n1000\r\n100\r\n10000\r\nconstant\r\n3\r\n100\r\n0\r\nTrue\r\nTrue\r\n0\r\n50\r\n";
}

std::string startFile() {
  return startBlock(1) + startBlock(2) + startBlock(3) + startBlock(4);
}

std::string withLfLineEnds(std::string bytes) {
  // Erases the CR of each CR LF pair and leaves lone CRs alone, because only the pair is searched
  // for.
  for (size_t at; (at = bytes.find("\r\n")) != std::string::npos;) bytes.erase(at, 1);
  return bytes;
}

// Every field of every slot different from the start and from the other slots.
Memories distinctMemories() {
  Memories memories;
  for (int slot = 1; slot <= 4; ++slot) {
    const std::string n = std::to_string(slot);
    MemoryRecord& r = memorySlot(memories, slot);
    // The braces follow MemoryRecord's field order, which differs from the file's line order:
    // Pulses and DutyCycle come before Logarithmic, and PositiveOffset is last. WaveForm runs from
    // -1 to 2, so a negative index makes the round trip as well.
    r = {"Bass \u00E9t\u00E9 " + n,
         "44" + n,
         "2" + n,
         "1,5e3" + n,
         "sweep",
         "1" + n,
         "7" + n,
         slot - 2,
         slot % 2 == 0,
         "1" + n + "0",
         "3" + n,
         slot % 2 == 1,
         true};
  }
  // An empty name and a capitalised page word check that neither is altered on the way through the
  // file.
  memorySlot(memories, 3).Name = "";
  memorySlot(memories, 4).ActivePage = "Constant";
  return memories;
}

// Reads a file's bytes into the slots; answers the error's message, empty when none.
std::string readInto(Memories& memories, const std::string& bytes) {
  // Wraps the bytes as an in-memory source, so the reader runs without a file on disk.
  MemoryBytes source(bytes);
  try {
    // On a ToneError the slots keep what was read before the failing line; the tests below look at
    // that partly read state.
    readToneSettings(source, memories);
  } catch (const ToneError& error) {
    return error.what();
  }
  return {};
}

class ToneSettingsFileTest : public EngineTest {
 protected:
  ToneSettingsFileTest() { initialiseMemories(start, controls); }

  // A 48-line file of the start content whose line `line` (1 to 48) is replaced.
  static std::string startFileWithLine(int line, const std::string& text) {
    std::string bytes = startFile();
    size_t from = 0;
    for (int i = 1; i < line; ++i) from = bytes.find("\r\n", from) + 2;
    // Replaces only the text before that line's CR LF, so the line end stays in place.
    return bytes.replace(from, bytes.find("\r\n", from) - from, text);
  }

  Memories start;
  ScratchFolder folder;
};

// The message expected whenever a line cannot be read as a Boolean.
constexpr const char* kNotABoolean =
    "Could not convert variant of type (UnicodeString) into type (Boolean)";

TEST_F(ToneSettingsFileTest, SavingRightAfterStartWritesFourBlocksDifferingOnlyInTheName) {
  const std::string file = folder.file("start.qvp");
  // Nothing has changed since the start, so the file is startFile byte for byte, CR LF ends
  // included.
  SaveToneSettings(file, start);
  EXPECT_EQ(readBytes(file), startFile());
}

TEST_F(ToneSettingsFileTest, SaveAndLoadGiveBackEveryFieldButPositiveOffset) {
  const Memories saved = distinctMemories();
  const std::string file = folder.file("all.qvp");
  SaveToneSettings(file, saved);
  Memories loaded = start;
  // PositiveOffset has no line in the file, so loading leaves each slot's own value; slot 2 is set
  // true to show the load keeps it rather than clearing it.
  memorySlot(loaded, 2).PositiveOffset = true;
  LoadToneSettings(file, loaded);
  for (int slot = 1; slot <= 4; ++slot) {
    MemoryRecord expected = memorySlot(saved, slot);
    expected.PositiveOffset = slot == 2;
    EXPECT_EQ(memorySlot(loaded, slot), expected) << "slot " << slot;
  }
}

TEST_F(ToneSettingsFileTest, ChannelsFollowThe48LinesOnlyForPresetsThatAreNotMono) {
  Memories memories = start;
  // A mono preset's beat is not written, so the file stays the plain 48 lines.
  memorySlot(memories, 1).Beat = "9";  // a mono preset plays no beat, and keeps none
  const std::string mono = folder.file("mono.qvp");
  SaveToneSettings(mono, memories);
  EXPECT_EQ(readBytes(mono), startFile());

  memorySlot(memories, 2).Channels = 1;  // Left
  memorySlot(memories, 4).Channels = 5;  // Binaural
  memorySlot(memories, 4).Beat = "7,5";
  const std::string stereo = folder.file("stereo.qvp");
  SaveToneSettings(stereo, memories);
  // Only presets that are not mono get a "channels <slot> <mode> <beat>" line, in slot order,
  // after the 48 lines; channel value 1 is written as left and 5 as binaural.
  EXPECT_EQ(readBytes(stereo), startFile() + "channels 2 left 4\r\nchannels 4 binaural 7,5\r\n");

  Memories loaded = start;
  // Slot 3 holds channels 3 and beat 50 before the load; with no channels line of its own in the
  // file, it comes back mono with beat 4.
  memorySlot(loaded, 3).Channels = 3;
  memorySlot(loaded, 3).Beat = "50";
  LoadToneSettings(stereo, loaded);
  for (int slot = 1; slot <= 4; ++slot) {
    MemoryRecord expected = memorySlot(memories, slot);
    // Slot 1 was saved mono with beat 9, which the file never held, so it reads back with beat 4.
    if (slot == 1) expected.Beat = "4";
    EXPECT_EQ(memorySlot(loaded, slot), expected) << "slot " << slot;
  }
  // A file without the block, as every file before it, gives Mono.
  LoadToneSettings(mono, loaded);
  for (int slot = 1; slot <= 4; ++slot) {
    EXPECT_EQ(memorySlot(loaded, slot).Channels, 0) << "slot " << slot;
    EXPECT_EQ(memorySlot(loaded, slot).Beat, "4") << "slot " << slot;
  }
}

// A preset's noise seed other than the default follows the 48 lines; default ones write
// nothing, so a file of them stays as it was.
TEST_F(ToneSettingsFileTest, ASeedOtherThanTheDefaultFollowsThe48LinesAndReadsBack) {
  Memories memories = start;
  memorySlot(memories, 1).WaveForm = 4;  // Pink noise, default seed
  const std::string plain = folder.file("plain.qvp");
  SaveToneSettings(plain, memories);
  EXPECT_EQ(readBytes(plain), startFileWithLine(8, "4"));

  memorySlot(memories, 3).WaveForm = 4;
  // The largest uint64_t and 0 both differ from the default seed, so each is written as "seed
  // <slot> <value>" after the channels lines.
  memorySlot(memories, 3).NoiseSeed = 18446744073709551615u;
  memorySlot(memories, 4).Channels = 2;  // Right
  memorySlot(memories, 4).NoiseSeed = 0;
  const std::string seeded = folder.file("seeded.qvp");
  SaveToneSettings(seeded, memories);
  std::string pinkThird = startFileWithLine(32, "4");
  pinkThird.replace(0, startBlock(1).size(),
                    startFileWithLine(8, "4").substr(0, startBlock(1).size()));
  EXPECT_EQ(readBytes(seeded),
            pinkThird + "channels 4 right 4\r\nseed 3 18446744073709551615\r\nseed 4 0\r\n");
  Memories loaded = start;
  // A seed of 9 set before the load is replaced from the file, so the load sets every slot's seed.
  memorySlot(loaded, 1).NoiseSeed = 9;
  LoadToneSettings(seeded, loaded);
  for (int slot = 1; slot <= 4; ++slot) {
    EXPECT_EQ(memorySlot(loaded, slot), memorySlot(memories, slot)) << "slot " << slot;
  }
  // A file without them, as every file before, gives each preset the default seed.
  LoadToneSettings(plain, loaded);
  for (int slot = 1; slot <= 4; ++slot) {
    EXPECT_EQ(memorySlot(loaded, slot).NoiseSeed, kDefaultNoiseSeed) << "slot " << slot;
  }
  // Lines that do not read as a seed are skipped.
  EXPECT_EQ(readInto(loaded, startFile() + "seed 5 3\r\nseed 1 -2\r\nseed 2 x\r\nseed 3\r\n"
                                           "seed 4 18446744073709551616\r\nSeed 1 3\r\n"
                                           "seed 2 42\r\n"),
            "");
  for (int slot = 1; slot <= 4; ++slot) {
    EXPECT_EQ(memorySlot(loaded, slot).NoiseSeed, slot == 2 ? 42u : kDefaultNoiseSeed)
        << "slot " << slot;
  }
}

TEST_F(ToneSettingsFileTest, ASynchronizedSweepIsALineOfItsOwnAfterThe48AndComesBack) {
  Memories memories = start;
  memorySlot(memories, 3).Synchronized = true;
  memorySlot(memories, 2).Channels = 1;  // Left
  const std::string file = folder.file("measure.qvp");
  SaveToneSettings(file, memories);
  // A synchronized sweep gets the line "sweep <slot> synchronized", written after the channels
  // lines.
  EXPECT_EQ(readBytes(file), startFile() + "channels 2 left 4\r\nsweep 3 synchronized\r\n");

  Memories loaded = start;
  memorySlot(loaded, 1).Synchronized = true;  // a preset without the line is not synchronized
  LoadToneSettings(file, loaded);
  for (int slot = 1; slot <= 4; ++slot)
    EXPECT_EQ(memorySlot(loaded, slot).Synchronized, slot == 3) << "slot " << slot;
  // British spelling, slot 9, a trailing word and a capitalised keyword are all skipped, and with
  // no line taken every slot loads as not synchronized.
  EXPECT_EQ(readInto(loaded, startFile() + "sweep 3 synchronised\r\nsweep 9 synchronized\r\n"
                                           "sweep 2 synchronized now\r\nSweep 4 synchronized\r\n"),
            "");
  for (int slot = 1; slot <= 4; ++slot)
    EXPECT_FALSE(memorySlot(loaded, slot).Synchronized) << "slot " << slot;

  // Recalled, the preset checks both sweep boxes; stored again, it keeps its kind.
  RecallMemory(memories, 3, controls);
  EXPECT_TRUE(controls.checked(Control::Synchronized));
  EXPECT_TRUE(controls.checked(Control::Logarithmic));
  StoreMemory(loaded, 1, controls);
  EXPECT_TRUE(memorySlot(loaded, 1).Synchronized);
  RecallMemory(memories, 1, controls);
  EXPECT_FALSE(controls.checked(Control::Synchronized));
}

TEST_F(ToneSettingsFileTest, LinesAfterThe48ThatAreNoChannelsAreSkipped) {
  Memories loaded = start;
  EXPECT_EQ(
      readInto(loaded, startFile() + "a note\r\nchannels 9 left 4\r\nchannels 1 sideways 4\r\n"
                                     "channels 2\r\n\r\nchannels 3 right\nchannels 4 Binaural 3\r\n"
                                     "channels 1 inverted 2"),
      "");
  EXPECT_EQ(memorySlot(loaded, 1).Channels, 4);
  EXPECT_EQ(memorySlot(loaded, 2).Channels, 0);
  EXPECT_EQ(memorySlot(loaded, 3).Channels, 2);
  EXPECT_EQ(memorySlot(loaded, 3).Beat, "4");
  EXPECT_EQ(memorySlot(loaded, 4).Channels, 0) << "mode words are lower case, as in scripts";
}

TEST_F(ToneSettingsFileTest, TextsAreWindows1252WithAQuestionMarkForWhatItCannotHold) {
  Memories memories = start;
  // é and € have Windows-1252 bytes (E9 and 80); ā and 中 have none, and each is written as "?".
  memorySlot(memories, 1).Name = "Caf\u00E9 \u20AC \u0101 \u4E2D";
  // An LF becomes one blank and a CR LF pair two blanks, so "over  two" has two spaces, while a
  // lone CR is kept, as the next test shows.
  memorySlot(memories, 2).Name = "pasted\nover\r\ntwo lines";
  const std::string file = folder.file("names.qvp");
  SaveToneSettings(file, memories);
  const std::string bytes = readBytes(file);
  EXPECT_EQ(bytes.substr(0, bytes.find('\n') + 1), "Caf\xE9 \x80 ? ?\r\n");
  LoadToneSettings(file, memories);
  EXPECT_EQ(memorySlot(memories, 1).Name, "Caf\u00E9 \u20AC ? ?");
  // A line break in a field must not shift the lines after it.
  EXPECT_EQ(memorySlot(memories, 2).Name, "pasted over  two lines");
  // Slot 2's fEdit is still "1000", so its lines after the name were read from their own places.
  EXPECT_EQ(memorySlot(memories, 2).fEdit, "1000");
}

// The reader splits lines at LF and CR LF only, so a lone CR in a name comes back as it went.
TEST_F(ToneSettingsFileTest, ALoneCarriageReturnInANameIsKept) {
  Memories memories = start;
  memorySlot(memories, 1).Name = "left\rright";
  memorySlot(memories, 2).Name = "ends in CR\r";
  // A CR inside a name, at its end (so the line ends CR CR LF) and alone; splitting only at LF and
  // CR LF gives each back unchanged.
  memorySlot(memories, 3).Name = "\r";
  const std::string file = folder.file("cr.qvp");
  SaveToneSettings(file, memories);
  // The first 12 bytes are the 10-character name and its CR LF.
  EXPECT_EQ(readBytes(file).substr(0, 12), "left\rright\r\n");
  Memories loaded = start;
  LoadToneSettings(file, loaded);
  for (int slot = 1; slot <= 4; ++slot)
    EXPECT_EQ(memorySlot(loaded, slot), memorySlot(memories, slot)) << "slot " << slot;
}

TEST_F(ToneSettingsFileTest, ShortLongAndHandEditedFiles) {
  std::string lines45;  // ends right before slot 4's Logarithmic line
  // Copies the first 45 lines of the start file, through slot 4's Loop line.
  for (size_t from = 0, i = 0; i < 45; ++i) {
    const size_t end = startFile().find("\r\n", from) + 2;
    lines45 += startFile().substr(from, end - from);
    from = end;
  }
  // Fields are stored one by one as their lines are read: a missing text line reads as empty, a
  // missing waveform as 0, and a missing Boolean line fails, leaving that field and every later
  // one as they were. For example, "ends inside slot 2" stores "Two" and "500", empties the rest
  // of the texts, then fails on Loop.
  const struct {
    const char* what;
    std::string bytes;
    std::string error;
    int slot;                // a slot to look at
    MemoryRecord slotAfter;  // what it holds after the read
  } cases[] = {
      {"ends after slot 4's Logarithmic line",
       lines45 + "False\r\n",
       "",
       4,
       {"Memory 4", "1000", "100", "10000", "constant", "3", "100", 0, true, "", "", false, false}},
      {"ends before slot 4's Logarithmic line",
       lines45,
       kNotABoolean,
       4,
       {"Memory 4", "1000", "100", "10000", "constant", "3", "100", 0, true, "0", "50", true,
        false}},
      {"ends inside slot 2: texts empty, waveform 0, then the empty Loop line fails",
       startBlock(1) + "Two\r\n500\r\n",
       kNotABoolean,
       2,
       {"Two", "500", "", "", "", "", "", 0, true, "0", "50", true, false}},
      {"lines after the 48th are ignored", startFile() + "more\r\nTrue\r\n", "", 4,
       memorySlot(start, 4)},
      {"LF line ends, Booleans in any case or as numbers, an empty name",
       withLfLineEnds("\r\nfEd\r\nini\r\nfin\r\nsweep\r\n9\r\n80\r\n2\r\ntrue\r\n0\r\n5\r\n25\r\n" +
                      startBlock(2) + startBlock(3) + startBlock(4)),
       "",
       1,
       {"", "fEd", "ini", "fin", "sweep", "9", "80", 2, true, "5", "25", false, false}},
      {"a lone CR stays in the line",
       "a\rb\r\n",
       kNotABoolean,
       1,
       {"a\rb", "", "", "", "", "", "", 0, true, "0", "50", true, false}},
  };
  for (const auto& c : cases) {
    Memories memories = start;
    EXPECT_EQ(readInto(memories, c.bytes), c.error) << c.what;
    EXPECT_EQ(memorySlot(memories, c.slot), c.slotAfter) << c.what;
    // Slots the read never reached are as they were.
    for (int later = c.slot + 1; later <= 4 && !c.error.empty(); ++later) {
      EXPECT_EQ(memorySlot(memories, later), memorySlot(start, later)) << c.what;
    }
  }
}

TEST_F(ToneSettingsFileTest, TheWaveformIsTheFirstWordAfterBlanksAndLineBreaks) {
  // The waveform is a word, not a line: leading blanks, tabs and line breaks are skipped, a sign
  // is allowed, and the word ends at a blank or after 32 characters, so 32 zeros followed by 17
  // read as 0; "x2", "2.0" and 4294967296 (2^32) fail.
  const struct {
    std::string line;  // slot 1's WaveForm line
    std::string error;
    int32_t waveForm;
  } cases[] = {
      {"2 and text", "", 2},
      {"  \t-1", "", -1},
      {"+2", "", 2},
      {std::string(32, '0') + "17", "", 0},  // only 32 characters make the word
      {"", "Invalid numeric input", 0},      // the next line, "True", is the word
      {"x2", "Invalid numeric input", 0},
      {"2.0", "Invalid numeric input", 0},
      {"4294967296", "Invalid numeric input", 0},
  };
  for (const auto& c : cases) {
    Memories memories = start;
    memorySlot(memories, 1).WaveForm = 5;
    memorySlot(memories, 1).Loop = false;
    EXPECT_EQ(readInto(memories, startFileWithLine(8, c.line)), c.error) << c.line;
    EXPECT_EQ(memorySlot(memories, 1).WaveForm, c.error.empty() ? c.waveForm : 5) << c.line;
    // The rest of the waveform's line is passed over: the Loop line is the next one.
    EXPECT_EQ(memorySlot(memories, 1).Loop, c.error.empty()) << c.line;
  }
  Memories memories = start;
  memorySlot(memories, 1).WaveForm = 5;
  // Seven lines, up to and including Amplitude; the blanks and line breaks that follow run the
  // waveform search to the end of the bytes.
  const std::string sevenLines = "One\r\n1\r\n2\r\n3\r\nsweep\r\n4\r\n5\r\n";
  // Blanks and line breaks up to the end: the waveform is 0, the Loop line beyond is empty.
  EXPECT_EQ(readInto(memories, sevenLines + "\r\n\r\n  "), kNotABoolean);
  EXPECT_EQ(memorySlot(memories, 1).WaveForm, 0);
}

TEST_F(ToneSettingsFileTest, BooleanLines) {
  // The case of True and False is ignored, and numbers are taken, nonzero meaning true, with a
  // comma or a dot ("-2,5", "0.0"); "yes", an empty line, a trailing blank and a lone "T" fail.
  const struct {
    const char* line;
    bool accepted;
    bool value;
  } cases[] = {
      {"True", true, true},   {"FALSE", true, false},  {"tRUE", true, true},
      {"false", true, false}, {"1", true, true},       {"0", true, false},
      {"-2,5", true, true},   {"0.0", true, false},    {"yes", false, false},
      {"", false, false},     {"True ", false, false}, {"T", false, false},
  };
  for (const auto& c : cases) {
    Memories memories = start;
    // Set to the opposite of the expected value, so both a read that took effect and one that did
    // not are visible.
    memorySlot(memories, 1).Logarithmic = !c.value;
    EXPECT_EQ(readInto(memories, startFileWithLine(10, c.line)), c.accepted ? "" : kNotABoolean)
        << c.line;
    // A failing line leaves its own field as it was.
    EXPECT_EQ(memorySlot(memories, 1).Logarithmic, c.accepted ? c.value : !c.value) << c.line;
  }
}

TEST_F(ToneSettingsFileTest, FilesThatCannotBeOpenedSayWhy) {
  // The name lies under a folder that does not exist.
  const std::string missingFolder = folder.file("gone") + "/x.qvp";
  // One name component of 260 characters.
  const std::string tooLong = folder.file(std::string(260, 'n'));
  const ScratchFolder pipes;
  // The FIFO lives in a separate folder, so the folder checked at the end stays empty.
  const std::string pipe = pipes.file("pipe.qvp");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const struct {
    const char* what;
    std::string file;
    bool load;
    std::string message;
  } cases[] = {
      {"missing file", folder.file("none.qvp"), true, "The specified file was not found"},
      {"missing folder", missingFolder, true, "Invalid file name - " + missingFolder},
      {"a folder", folder.path().string(), true, "File access denied"},
      {"too long a name", tooLong, true, "Invalid file name - " + tooLong},
      {"a pipe, which would never end", pipe, true, "File access denied"},
      {"save over a pipe", pipe, false, "File access denied"},
      {"save into a missing folder", missingFolder, false, "Invalid file name - " + missingFolder},
      {"save over a folder", folder.path().string(), false, "File access denied"},
      {"save under too long a name", tooLong, false, "Invalid file name - " + tooLong},
  };
  for (const auto& c : cases) {
    Memories memories = start;
    try {
      if (c.load) {
        LoadToneSettings(c.file, memories);
      } else {
        SaveToneSettings(c.file, memories);
      }
      ADD_FAILURE() << c.what << ": no error";
    } catch (const ToneError& error) {
      EXPECT_EQ(error.what(), c.message) << c.what;
    }
    // A file that cannot be opened, for loading or for saving, leaves the slots as they were.
    EXPECT_EQ(memories, start) << c.what;
  }
  // No save left a file or any other entry behind in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 0);
  // The pipe is still a FIFO, so no save replaced it.
  EXPECT_TRUE(std::filesystem::is_fifo(pipe));
}

TEST_F(ToneSettingsFileTest, SavingOverAFileKeepsItsPermissionsAndWritesThroughALink) {
  const std::string file = folder.file("kept.qvp");
  writeBytes(file, "old");
  ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
  const std::string link = folder.file("link.qvp");
  std::filesystem::create_symlink(file, link);
  // Saving through the link writes the file it points to and leaves the link a link; the file
  // keeps mode 0640.
  SaveToneSettings(link, start);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(readBytes(file), startFile());
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  // 07777 keeps the permission bits together with setuid, setgid and sticky.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// A save that fails keeps the previous file byte for byte and leaves nothing else behind.
// Each case runs on a small tmpfs of its own, so that "full" and "read-only" are real.
TEST_F(ToneSettingsFileTest, AFailedSaveKeepsThePreviousFile) {
  const std::string oldBytes = startBlock(1) + "an older file\r\n";
  const struct {
    const char* what;
    bool fillTheDisk;
    std::string message;
    std::string entries;  // what the folder holds afterwards
  } cases[] = {
      {"full disk", true, "I/O error 28", "|filler|presets.qvp"},
      {"read-only folder", false, "File access denied", "|presets.qvp"},
  };
  // A 16k tmpfs, so the 64 KiB filler written below fills it before the save starts.
  const std::string options = "size=16k";
  for (const auto& c : cases) {
    std::string whyNot;
    // onPrivateTmpfs runs the lambda on a fresh tmpfs and returns its report, or returns nothing
    // and fills whyNot when no private tmpfs can be made.
    const auto report = onPrivateTmpfs(
        options,
        [&](const std::string& disk) {
          const std::string target = disk + "/presets.qvp";
          writeBytes(target, oldBytes);
          if (c.fillTheDisk) {
            writeBytes(disk + "/filler", std::string(64 * 1024, 'f'));
          } else if (!remountReadOnly(disk, options)) {
            return std::string("cannot remount read-only");
          }
          std::string message = "saved";
          try {
            SaveToneSettings(target, distinctMemories());
          } catch (const ToneError& error) {
            message = error.what();
          }
          std::set<std::string> entries;
          for (const auto& entry : std::filesystem::directory_iterator(disk)) {
            entries.insert(entry.path().filename().string());
          }
          // Joins the message, whether the old bytes survived, and the entries in sorted order
          // (std::set), so one string comparison checks all three, for example "I/O error
          // 28|unchanged|filler|presets.qvp".
          std::string report =
              message + "|" + (readBytes(target) == oldBytes ? "unchanged" : "changed");
          for (const std::string& entry : entries) report += "|" + entry;
          return report;
        },
        whyNot);
    if (!report) GTEST_SKIP() << "no private tmpfs here: " << whyNot;
    EXPECT_EQ(*report, c.message + "|unchanged" + c.entries) << c.what;
  }
}

}  // namespace
}  // namespace quor::testing
