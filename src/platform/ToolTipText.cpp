/*
 * Escapes text that Qt would take for markup and wraps it in a pre-wrap paragraph, so spaces and
 * line breaks are kept; plain text passes through unchanged.
 */
#include "platform/ToolTipText.h"

#include <QTextDocument>
#include <QWidget>

namespace ToolTipText {

QString plain(const QString& text) {
    if (!Qt::mightBeRichText(text))
        return text;
    return "<p style=\"white-space:pre-wrap\">" + text.toHtmlEscaped() + "</p>";
}

void set(QWidget* widget, const QString& text) {
    if (!widget)
        return;
    widget->setToolTip(plain(text));
    widget->setAccessibleDescription(text);
}

} // namespace ToolTipText
