// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScriptTextEdit.h"

#include <QFontDatabase>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QTextBlock>
#include <QToolTip>

#include "ScriptHighlighter.h"

namespace quor {

namespace {

QColor markColour(ScriptFinding::Severity severity) {
  // Errors get red and every other severity orange.
  return severity == ScriptFinding::Severity::Error ? QColor(220, 0, 0) : QColor(230, 140, 0);
}

}  // namespace

// The margin beside the text: line numbers, marks and their tooltips.
class ScriptTextEdit::Margin : public QWidget {
 public:
  explicit Margin(ScriptTextEdit* editor) : QWidget(editor), editor_(editor) {}
  // Only the width matters; the height follows the geometry that resizeEvent sets.
  QSize sizeHint() const override { return {editor_->marginWidth(), 0}; }

 protected:
  void paintEvent(QPaintEvent* event) override { editor_->paintMargin(event); }
  bool event(QEvent* event) override {
    if (event->type() != QEvent::ToolTip) return QWidget::event(event);
    auto* help = static_cast<QHelpEvent*>(event);
    // The hovered line is found from the mouse's height alone. An empty message list hides any
    // tooltip already shown, and returning true keeps the tooltip event from being handled again.
    const QTextBlock block = editor_->cursorForPosition(QPoint(0, help->pos().y())).block();
    const QString text = editor_->messagesOf(block.blockNumber() + 1);
    if (text.isEmpty()) {
      QToolTip::hideText();
    } else {
      QToolTip::showText(help->globalPos(), text, this);
    }
    return true;
  }

 private:
  ScriptTextEdit* editor_;
};

ScriptTextEdit::ScriptTextEdit(QWidget* parent)
    : QPlainTextEdit(parent),
      margin_(new Margin(this)),
      highlighter_(new ScriptHighlighter(document())) {
  setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // Without wrapping, each script line takes exactly one row, next to its one number in the
  // margin.
  setLineWrapMode(QPlainTextEdit::NoWrap);
  // A change in the line count can add or drop a digit, so the room left for the margin is worked
  // out again.
  connect(this, &QPlainTextEdit::blockCountChanged, this,
          [this] { setViewportMargins(marginWidth(), 0, 0, 0); });
  connect(this, &QPlainTextEdit::updateRequest, this, &ScriptTextEdit::updateMargin);
  setViewportMargins(marginWidth(), 0, 0, 0);
}

int ScriptTextEdit::marginWidth() const {
  int digits = 1;
  // For example, 1234 lines give 4 digits, so the width is the font height (the mark's column)
  // plus 8 plus four advances of '9'; qMax gives an empty document one digit.
  for (int count = qMax(1, blockCount()); count >= 10; count /= 10) ++digits;
  const int mark = fontMetrics().height();
  return mark + 8 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * digits;
}

void ScriptTextEdit::updateMargin(const QRect& rect, int dy) {
  // A nonzero dy means the text has scrolled, so the margin moves by the same pixels; otherwise
  // only the strip that changed is repainted.
  if (dy != 0) {
    margin_->scroll(0, dy);
  } else {
    margin_->update(0, rect.y(), margin_->width(), rect.height());
  }
}

void ScriptTextEdit::resizeEvent(QResizeEvent* event) {
  QPlainTextEdit::resizeEvent(event);
  const QRect inside = contentsRect();
  // The margin covers the strip on the left of the contents that setViewportMargins keeps free for
  // it.
  margin_->setGeometry(QRect(inside.left(), inside.top(), marginWidth(), inside.height()));
}

void ScriptTextEdit::keyPressEvent(QKeyEvent* event) {
  // Shift+Enter would break the line inside its paragraph, which a script file has no way to
  // hold: every line break is a new line.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      event->modifiers() & Qt::ShiftModifier) {
    insertPlainText("\n");
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

void ScriptTextEdit::paintMargin(QPaintEvent* event) {
  QPainter painter(margin_);
  painter.fillRect(event->rect(), palette().color(QPalette::Window));
  const int size = fontMetrics().height();
  QTextBlock block = firstVisibleBlock();
  // The first visible block's top, in viewport coordinates; each following block's top is found by
  // adding heights, and the walk stops below the area being painted.
  int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
  while (block.isValid() && top <= event->rect().bottom()) {
    const int height = qRound(blockBoundingRect(block).height());
    const int line = block.blockNumber() + 1;
    // Hidden blocks and blocks above the painted area draw nothing, but their heights still move
    // top on.
    if (block.isVisible() && top + height >= event->rect().top()) {
      if (const auto mark = markOf(line)) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(markColour(*mark));
        // The dot is 0.6 of a line high and starts 0.2 of a line down, which centres it in its
        // row, 3 pixels from the left.
        painter.drawEllipse(QRectF(3, top + size * 0.2, size * 0.6, size * 0.6));
      }
      painter.setPen(palette().color(QPalette::PlaceholderText));
      // The number is right-aligned in the part to the right of the mark's column, 4 pixels from
      // the margin's edge.
      painter.drawText(size, top, margin_->width() - size - 4, size, Qt::AlignRight,
                       QString::number(line));
    }
    block = block.next();
    top += height;
  }
}

void ScriptTextEdit::setFindings(const std::vector<ScriptFinding>& findings) {
  findings_.clear();
  std::map<int, ScriptFinding::Severity> marks;
  for (const ScriptFinding& finding : findings) {
    findings_[finding.line].push_back(finding);
    auto [it, added] = marks.emplace(finding.line, finding.severity);
    if (finding.severity == ScriptFinding::Severity::Error) it->second = finding.severity;
  }
  highlighter_->setMarks(marks);
  margin_->update();
}

std::optional<ScriptFinding::Severity> ScriptTextEdit::markOf(int line) const {
  const auto found = findings_.find(line);
  if (found == findings_.end()) return std::nullopt;
  // Error if any of the line's findings is an error, otherwise Warning; std::nullopt for a line
  // with no findings.
  for (const ScriptFinding& finding : found->second)
    if (finding.severity == ScriptFinding::Severity::Error) return finding.severity;
  return ScriptFinding::Severity::Warning;
}

QString ScriptTextEdit::messagesOf(int line) const {
  QStringList messages;
  const auto found = findings_.find(line);
  if (found != findings_.end()) {
    for (const ScriptFinding& finding : found->second) {
      // One line per finding, in the order given to setFindings; a line without findings gives an
      // empty string, which the margin takes as a sign to hide its tooltip.
      messages << (finding.severity == ScriptFinding::Severity::Error ? "error: " : "warning: ") +
                      QString::fromStdString(finding.message);
    }
  }
  return messages.join('\n');
}

void ScriptTextEdit::setPlayingLine(int line) {
  playingLine_ = line;
  showPlayingLine();
}

void ScriptTextEdit::showPlayingLine() {
  QList<QTextEdit::ExtraSelection> selections;
  const QTextBlock block = document()->findBlockByNumber(playingLine_ - 1);
  if (playingLine_ > 0 && block.isValid()) {
    QTextEdit::ExtraSelection playing;
    playing.format.setBackground(QColor(200, 235, 200));
    playing.format.setProperty(QTextFormat::FullWidthSelection, true);
    playing.cursor = QTextCursor(block);
    selections << playing;
  }
  // setExtraSelections replaces the whole set, so the line that played before loses its colour.
  setExtraSelections(selections);
}

void ScriptTextEdit::goToLine(int line) {
  const QTextBlock block = document()->findBlockByNumber(line - 1);
  // A line outside the document is ignored; otherwise the cursor goes to the start of the line,
  // which is scrolled into view.
  if (!block.isValid()) return;
  setTextCursor(QTextCursor(block));
  ensureCursorVisible();
  setFocus();
}

std::vector<std::string> ScriptTextEdit::scriptLines() const {
  std::vector<std::string> lines;
  for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
    lines.push_back(block.text().toStdString());
  // A text ending in a line break has an empty last block, which is dropped so that lines survive
  // a round trip through setScriptLines: ["a", "b"] becomes "a\nb\n", whose blocks "a", "b" and ""
  // read back as ["a", "b"].
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

void ScriptTextEdit::setScriptLines(const std::vector<std::string>& lines) {
  QStringList text;
  for (const std::string& line : lines) text << QString::fromStdString(line);
  // An empty list gives empty text rather than a lone line break.
  setPlainText(text.join('\n') + (lines.empty() ? "" : "\n"));
}

}  // namespace quor
