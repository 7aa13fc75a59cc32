/*
 * A navigation-bar item that holds a title, image name, accessible name, enabled flag, an owned
 * custom widget and an action. Each setter stores a value only when it differs and then emits
 * changed. trigger runs the action and then emits triggered.
 */
#include "platform/BarButtonItem.h"

BarButtonItem::BarButtonItem(QObject* parent) : QObject(parent) {}

BarButtonItem::BarButtonItem(const QString& title, std::function<void()> action, QObject* parent)
    : QObject(parent), m_title(title), m_action(std::move(action)) {}

BarButtonItem::~BarButtonItem() {
    // m_customView is a QPointer, so a widget already destroyed elsewhere reads as null here and
    // is not deleted twice.
    delete m_customView;
}

BarButtonItem* BarButtonItem::withImage(const QString& imageName, std::function<void()> action,
                                        QObject* parent) {
    auto* item = new BarButtonItem(QString(), std::move(action), parent);
    item->m_imageName = imageName;
    return item;
}

BarButtonItem* BarButtonItem::withCustomView(QWidget* view, QObject* parent) {
    auto* item = new BarButtonItem(parent);
    item->m_customView = view;
    return item;
}

void BarButtonItem::setTitle(const QString& title) {
    if (m_title == title)
        return;
    m_title = title;
    emit changed();
}

void BarButtonItem::setImageName(const QString& imageName) {
    if (m_imageName == imageName)
        return;
    m_imageName = imageName;
    emit changed();
}

QString BarButtonItem::accessibleName() const {
    if (!m_accessibleName.isEmpty())
        return m_accessibleName;
    // With no explicit name and no title, the image name is used, so image-only items are still
    // named.
    return m_title.isEmpty() ? m_imageName : m_title;
}

void BarButtonItem::setAccessibleName(const QString& name) {
    if (m_accessibleName == name)
        return;
    m_accessibleName = name;
    emit changed();
}

void BarButtonItem::setEnabled(bool enabled) {
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    emit changed();
}

void BarButtonItem::setCustomView(QWidget* view) {
    if (m_customView == view)
        return;
    // The item owns its view, so a replaced view is deleted; passing the current view returns
    // early above and keeps it alive.
    delete m_customView;
    m_customView = view;
    emit changed();
}

void BarButtonItem::trigger() {
    if (!m_enabled)
        return;
    // The action may delete this item; the guard keeps triggered from being emitted by a destroyed
    // object.
    QPointer<BarButtonItem> self(this);
    if (m_action)
        m_action();
    if (self)
        emit triggered();
}
