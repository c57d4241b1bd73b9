// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgressBar.h"

#include <algorithm>
#include <iomanip>
#include <string>

namespace quor::tools {

namespace {

constexpr int kWidth = 30;
constexpr auto kRedraw = std::chrono::milliseconds(100);

}  // namespace

void ProgressBar::show(double doneSeconds) {
  const auto now = std::chrono::steady_clock::now();
  // The first show always draws; after that, calls that come within kRedraw of the last draw are
  // dropped.
  if (drawn_ && now < next_) return;
  next_ = now + kRedraw;
  draw(doneSeconds);
}

void ProgressBar::draw(double doneSeconds) {
  // The total may be an estimate: a bar full before the end stays full.
  const double part = total_ > 0 ? std::clamp(doneSeconds / total_, 0.0, 1.0) : 1.0;
  // Truncated: half of 30 columns fills 15, and 0.99 fills 29.
  const int filled = static_cast<int>(part * kWidth);
  out_ << "\rquorgen: [" << std::string(filled, '#') << std::string(kWidth - filled, '.') << "] "
       << std::fixed << std::setprecision(1) << doneSeconds << " of " << total_ << " s "
       << std::flush;
  drawn_ = true;
}

void ProgressBar::clear() {
  if (!drawn_) return;
  // A carriage return and then the ANSI erase-to-end-of-line sequence empty the bar's line.
  out_ << "\r\033[K" << std::flush;
  drawn_ = false;
}

void ProgressBar::finish(double doneSeconds) {
  draw(doneSeconds);
  out_ << "\n" << std::flush;
  // Reset, so the next show draws at once on the new line.
  drawn_ = false;
}

}  // namespace quor::tools
