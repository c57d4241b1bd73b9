// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a tone script file, run whole by the window's interpreter on the in-memory
// controls over the simulated device, in the virtual time of the tests' fake clock. Every tone
// a line starts has finite working values and fills inside its buffer; every sample played is
// within its format's range; and however the run ends, it ends as a run must: the dialog
// hidden, the main window enabled, Loop as it was and the tone off.
#include "ScriptRunRig.h"

namespace {

using namespace quor;

// A side fill of the tone that has just started, its running state put back, so that the run
// plays on as if it had not happened.
void requireToneStartedSoundly(ToneEngine& engine, int32_t bufferSize) {
  fuzz::requireFiniteValues(engine.values);
  const WorkingValues running = engine.values;
  fuzz::requireFillStaysInside(engine, bufferSize);
  engine.values = running;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string script = fuzz::scriptFileWith(data, size);
  fuzz::ScriptRunRig rig(size);
  tools::SimulatedToneRun& run = rig.run();
  rig.onLineCarriedOut = [&run] {
    if (run.output.active())
      requireToneStartedSoundly(run.engine, run.output.component().BufferSize());
  };
  rig.play(script);
  rig.requireEndedSoundly();
  return 0;
}
