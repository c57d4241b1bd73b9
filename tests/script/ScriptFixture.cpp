// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScriptFixture.h"

#include <fstream>

#include "FirstStart.h"

namespace quor::testing {

// Connects the output to the engine's tone switch and prepares the first-start state before the
// hooks are set, so every line the host carries out appends one snapshot to snapshots.
ScriptTest::ScriptTest() {
  output.connectSwitch(engine.toneSwitch);
  prepareFirstStart(engine, controls);
  controls.onHideScriptDialog = [this] { host.hideDialog(); };
  host.onLineCarriedOut = [this] { snapshots.push_back(snapshot()); };
}

std::string ScriptTest::scriptFile(const std::string& bytes, const std::string& name) {
  const std::string path = folder.filePath(QString::fromStdString(name)).toStdString();
  // Binary mode keeps CR, LF and single-byte code-page bytes as given; the temporary stream is
  // flushed and closed at the end of this statement, before the path is returned.
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

LineSnapshot ScriptTest::snapshot() const {
  LineSnapshot line;
  // Only these seven fields are recorded.
  for (Control c : {Control::fEdit, Control::fInit, Control::fFinal, Control::Duration,
                    Control::Pulses, Control::DutyCycle, Control::Amplitude}) {
    line.texts[c] = controls.text(c);
  }
  line.page = controls.activePage();
  line.logarithmic = controls.checked(Control::Logarithmic);
  line.loop = controls.checked(Control::chkLoop);
  line.pulsed = controls.checked(Control::PulsedOn);
  return line;
}

void ScriptTest::expectTexts(const LineSnapshot& line,
                             const std::map<Control, std::string>& texts) {
  for (const auto& [control, text] : texts) {
    // at() throws std::out_of_range for a control that snapshot() does not record.
    EXPECT_EQ(line.texts.at(control), text) << "control " << static_cast<int>(control);
  }
}

}  // namespace quor::testing
