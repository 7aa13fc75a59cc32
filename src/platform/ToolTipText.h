#pragma once

#include <QString>

class QWidget;

// A tool tip that shows its text exactly as written. Qt takes a tool tip
// that looks like markup for rich text, so a server's name such as
// "<b>News</b>" would show bold, and an image tag would load; such a text is
// escaped and wrapped so that Qt shows it as text. Plain texts stay as they
// are.
namespace ToolTipText {

QString plain(const QString& text);

// Gives `widget` the tool tip `text`, shown as written, and the same plain
// text as its accessible description: screen readers read a widget's tool
// tip as its description, markup and all, when it has no description.
void set(QWidget* widget, const QString& text);

} // namespace ToolTipText
