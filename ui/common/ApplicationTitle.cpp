// SPDX-License-Identifier: GPL-3.0-or-later
#include "ApplicationTitle.h"

#include "Version.h"

namespace quor {

namespace {

QString& title() {
  // The title starts as the product name on first use and keeps whatever setApplicationTitle
  // stores.
  static QString current = kProductName;
  return current;
}

}  // namespace

QString applicationTitle() {
  return title();
}

void setApplicationTitle(const QString& text) {
  title() = text;
}

}  // namespace quor
