/*
 * Each setter stores its value and emits changed only when the value really differs, so repeats
 * signal nothing.
 */
#include "platform/TabBarItem.h"

void TabBarItem::setTitle(const QString& title) {
    if (m_title == title)
        return;
    m_title = title;
    emit changed();
}

void TabBarItem::setImageName(const QString& imageName) {
    if (m_imageName == imageName)
        return;
    m_imageName = imageName;
    emit changed();
}
