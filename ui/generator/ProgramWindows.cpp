// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramWindows.h"

#include "FlashWindow.h"
#include "TAboutBox.h"
#include "TfrmFrequencySlider.h"
#include "TfrmScript.h"

namespace quor {

std::unique_ptr<TfrmGenerator> createProgramWindows(GeneratorServices services) {
  // The main window comes first because the script dialog and the slider both take it by
  // reference. Attaching hands each window's ownership to it.
  auto frmGenerator = std::make_unique<TfrmGenerator>(std::move(services));
  frmGenerator->attachAboutBox(std::make_unique<TAboutBox>());
  frmGenerator->attachScriptDialog(std::make_unique<TfrmScript>(*frmGenerator));
  frmGenerator->attachFlashWindow(std::make_unique<TfrmFlash>());
  TfrmFrequencySlider& slider =
      frmGenerator->attachFrequencySlider(std::make_unique<TfrmFrequencySlider>(*frmGenerator));
  // FormCreate runs only after the slider is attached, and guarded handles any failure in it.
  frmGenerator->guarded([&slider] { slider.FormCreate(); });
  return frmGenerator;
}

}  // namespace quor
