#pragma once

#include <QObject>
#include <QString>

// What the tab bar shows for a view controller: a title (the controller's
// title when empty) and an image name.
class TabBarItem : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    QString imageName() const { return m_imageName; }
    void setImageName(const QString& imageName);

signals:
    void changed();

private:
    QString m_title;
    QString m_imageName;
};
