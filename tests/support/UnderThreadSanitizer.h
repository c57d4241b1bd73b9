// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace quor::testing {

// Whether this test program runs under the thread sanitizer. clang 14's runtime stops on a
// check of its own (tsan_rtl.cpp:234, "!thr->slot") in fork() in some tests that start
// processes after the report's sums, a fault of the runtime rather than of our threads; tests
// that hold only what a report says run in the other stages.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
inline constexpr bool kUnderThreadSanitizer = true;
#else
inline constexpr bool kUnderThreadSanitizer = false;
#endif
#elif defined(__SANITIZE_THREAD__)
inline constexpr bool kUnderThreadSanitizer = true;
#else
inline constexpr bool kUnderThreadSanitizer = false;
#endif

}  // namespace quor::testing
