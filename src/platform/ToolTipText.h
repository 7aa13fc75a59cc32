#pragma once

#include <QString>

// A tool tip that shows its text exactly as written. Qt takes a tool tip
// that looks like markup for rich text, so a server's name such as
// "<b>News</b>" would show bold, and an image tag would load; the text is
// escaped and wrapped so that Qt shows it as text.
namespace ToolTipText {

QString plain(const QString& text);

} // namespace ToolTipText
