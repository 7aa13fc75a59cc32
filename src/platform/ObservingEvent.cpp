#include "platform/ObservingEvent.h"

void ObservingEvent::setValue(const QString& key, const QString& value) {
    const auto it = m_values.constFind(key);
    // Observers act on a change (a list reloads): a set that changes nothing
    // announces nothing.
    if (it != m_values.constEnd() && *it == value)
        return;
    const QString old = it == m_values.constEnd() ? QString() : *it;
    m_values.insert(key, value);
    emit changed(key, value, old);
}

void ObservingEvent::removeValue(const QString& key) {
    if (!m_values.contains(key))
        return;
    const QString old = m_values.take(key);
    emit changed(key, QString(), old);
}
