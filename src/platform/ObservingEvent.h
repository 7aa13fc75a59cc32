#pragma once

#include <QHash>
#include <QObject>
#include <QString>

// The observed event dictionary: every change of a key (a set to another
// value, a first set, a removal) is reported to observers with the new and
// the old value (null QString when absent). A set to the value already held
// is not a change.
class ObservingEvent : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    QString value(const QString& key) const { return m_values.value(key); }
    bool contains(const QString& key) const { return m_values.contains(key); }
    void setValue(const QString& key, const QString& value);
    void removeValue(const QString& key);

signals:
    void changed(const QString& key, const QString& newValue, const QString& oldValue);

private:
    QHash<QString, QString> m_values;
};
