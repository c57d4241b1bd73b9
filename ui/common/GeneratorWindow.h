// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <functional>

namespace quor {

class ScriptInterpreter;
class ToneControls;
class ToneEngine;

// The main window as the windows it owns (the frequency slider, the script dialog) reach it:
// through this, and never through its own header, so that none of them depends on the other's
// folder both ways.
class GeneratorWindow {
 public:
  // Runs a handler that a user's action raised; an error ends it and is shown once.
  virtual void guarded(const std::function<void()>& handler) = 0;
  virtual ToneControls& toneControls() = 0;
  virtual ToneEngine& engine() = 0;
  virtual ScriptInterpreter& scriptInterpreter() = 0;
  // While a script runs, the main window takes no input.
  virtual void setTakesInput(bool takes) = 0;

 protected:
  ~GeneratorWindow() = default;
};

}  // namespace quor
