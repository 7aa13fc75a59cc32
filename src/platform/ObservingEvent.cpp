#include "platform/ObservingEvent.h"

void ObservingEvent::setValue(const QString& key, const QString& value) {
    const QString old = m_values.value(key);
    m_values.insert(key, value);
    emit changed(key, value, old);
}

void ObservingEvent::removeValue(const QString& key) {
    if (!m_values.contains(key))
        return;
    const QString old = m_values.take(key);
    emit changed(key, QString(), old);
}
