// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppSettingsValue.h"

#include <QString>
#include <limits>

namespace quor {

namespace {

// Kept in 64 bits so that a parsed number above the 32-bit range can be compared without wrapping.
constexpr uint64_t kLargest = std::numeric_limits<uint32_t>::max();

std::optional<uint32_t> fromDigits(const QString& text) {
  const QString digits = text.trimmed();
  // Ten digits are enough for 4294967295, and no ten-digit number can overflow the 64-bit
  // accumulator. Surrounding spaces are trimmed first.
  if (digits.isEmpty() || digits.size() > 10) return std::nullopt;
  uint64_t number = 0;
  for (QChar c : digits) {
    // Signs, points and letters give nothing, so "-1" and "+5" are rejected.
    if (c < u'0' || c > u'9') return std::nullopt;
    number = number * 10 + static_cast<uint64_t>(c.unicode() - u'0');
  }
  // "4294967296" passes the length check but is above the limit, so it gives nothing.
  if (number > kLargest) return std::nullopt;
  return static_cast<uint32_t>(number);
}

}  // namespace

std::optional<uint32_t> storedWholeNumber(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::QString:
      return fromDigits(value.toString());
    case QMetaType::Int:
      // The registry hands its 32-bit values over as signed integers.
      return static_cast<uint32_t>(value.toInt());
    case QMetaType::UInt:
      return value.toUInt();
    case QMetaType::LongLong: {
      // A negative 64-bit value gives nothing here, unlike a negative Int.
      const qlonglong number = value.toLongLong();
      if (number < 0 || static_cast<uint64_t>(number) > kLargest) return std::nullopt;
      return static_cast<uint32_t>(number);
    }
    case QMetaType::ULongLong: {
      const qulonglong number = value.toULongLong();
      if (number > kLargest) return std::nullopt;
      return static_cast<uint32_t>(number);
    }
    default:
      // Any other type, such as a missing key or a double, gives nothing.
      return std::nullopt;
  }
}

}  // namespace quor
