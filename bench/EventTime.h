// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace quor::bench {

// Runs the event loop for `ms` milliseconds.
void runEventsFor(int ms);

}  // namespace quor::bench
