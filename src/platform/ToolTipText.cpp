#include "platform/ToolTipText.h"

namespace ToolTipText {

QString plain(const QString& text) {
    if (text.isEmpty())
        return text;
    return "<p style=\"white-space:pre-wrap\">" + text.toHtmlEscaped() + "</p>";
}

} // namespace ToolTipText
