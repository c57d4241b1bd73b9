// SPDX-License-Identifier: GPL-3.0-or-later
#include "TAboutBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ProgramIcon.h"
#include "Version.h"

namespace quor {

// Builds the widgets and layouts only; nothing is shown until the caller calls show().
TAboutBox::TAboutBox() {
  setObjectName("AboutBox");
  setWindowTitle("About");
  setWindowIcon(programIcon());
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  // Not modal: the main window stops taking its own input while this is open, and takes it back on
  // finished().
  setModal(false);

  auto* icon = new QLabel;
  icon->setObjectName("ProgramIcon");
  icon->setPixmap(programPixmap(48));
  auto* product = new QLabel(kProductName);
  product->setObjectName("ProductName");
  // Copies the label's own font so that only the weight changes, not the family or size.
  QFont bold = product->font();
  bold.setBold(true);
  product->setFont(bold);
  auto* version = new QLabel(QString("Version ") + kVersion);
  version->setObjectName("Version");
  // The terms the program is shared under, with the link to their full text.
  auto* licence = new QLabel(QString("%1<br>Free software under the <a href=\"%2\">%3</a>,<br>"
                                     "with NO WARRANTY.")
                                 .arg(QString(kCopyright).toHtmlEscaped(), kLicenceUrl, kLicence));
  licence->setObjectName("Licence");
  licence->setTextFormat(Qt::RichText);
  // Clicking the link opens it in the system's browser.
  licence->setOpenExternalLinks(true);
  auto* ok = new QPushButton("OK");
  ok->setObjectName("OKButton");
  ok->setDefault(true);
  // accept() closes the dialog and emits finished().
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  auto* texts = new QVBoxLayout;
  texts->addWidget(product);
  texts->addWidget(version);
  texts->addSpacing(6);
  texts->addWidget(licence);
  texts->addStretch();
  auto* top = new QHBoxLayout;
  top->addWidget(icon, 0, Qt::AlignTop);
  top->addSpacing(12);
  top->addLayout(texts);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  // The stretches on both sides centre the OK button.
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addSpacing(8);
  layout->addLayout(buttons);
  // The dialog takes its layout's size and cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace quor
