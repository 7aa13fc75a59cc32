/*
 * A push button whose icon, text, accessible name and tooltip all come from an image name, a
 * title, an optional accessible label and shortcut keys. Each setter stores its value and calls
 * refresh, which derives everything again from the stored values.
 */
#include "platform/ImageButton.h"

#include "platform/ButtonText.h"
#include "platform/Images.h"
#include "platform/KeyShortcuts.h"
#include "platform/ToolTipText.h"

ImageButton::ImageButton(const QString& imageName, const QString& title, QWidget* parent)
    : QPushButton(parent), m_imageName(imageName), m_title(title) {
    refresh();
}

void ImageButton::setImageName(const QString& imageName) {
    if (m_imageName == imageName)
        return;
    m_imageName = imageName;
    refresh();
}

void ImageButton::setTitle(const QString& title) {
    if (m_title == title)
        return;
    m_title = title;
    refresh();
}

void ImageButton::setAccessibleLabel(const QString& name) {
    if (m_accessibleLabel == name)
        return;
    m_accessibleLabel = name;
    refresh();
}

void ImageButton::setShortcutKeys(const QList<QKeySequence>& keys) {
    // Unlike the other setters, this one has no equality check, so the same keys still refresh.
    m_keys = keys;
    refresh();
}

// Only what changed is set again: a new icon repaints the button and a new
// name is announced to screen readers, each time.
void ImageButton::refresh() {
    const QIcon icon = Images::icon(m_imageName);
    // Compared by cache key, so an unchanged icon is not set again and causes no repaint.
    if (icon.cacheKey() != this->icon().cacheKey())
        setIcon(icon);
    // The image name becomes the text only when there is neither an icon nor a title, so a missing
    // image still leaves readable text.
    setText(ButtonText::escaped(!icon.isNull() || !m_title.isEmpty() ? m_title : m_imageName));
    const QString name = !m_accessibleLabel.isEmpty() ? m_accessibleLabel
                         : !m_title.isEmpty()         ? m_title
                                                      : m_imageName;
    if (accessibleName() != name)
        setAccessibleName(name);
    // A tooltip is set only for a button without a title or one with shortcuts; otherwise the
    // existing tooltip stays as it is.
    if ((m_title.isEmpty() || !m_keys.isEmpty()) && !name.isEmpty())
        ToolTipText::set(this, KeyShortcuts::toolTip(name, m_keys));
}
