#pragma once

#include <QKeySequence>
#include <QList>
#include <QPushButton>

// A button that shows an image of the application (Images) and an optional
// title. Its accessible name is the title, or the image name when it shows
// only an image, so screen readers and test drivers can find it. When the
// image is missing it shows the title, or the image name, as text.
class ImageButton : public QPushButton {
    Q_OBJECT
public:
    explicit ImageButton(const QString& imageName, const QString& title = QString(),
                         QWidget* parent = nullptr);

    QString imageName() const { return m_imageName; }
    void setImageName(const QString& imageName);
    QString title() const { return m_title; }
    void setTitle(const QString& title);
    // An explicit accessible name, kept over the automatic one.
    void setAccessibleLabel(const QString& name);
    // Keys that press it, named in its tooltip (see KeyShortcuts).
    void setShortcutKeys(const QList<QKeySequence>& keys);

private:
    void refresh();

    QString m_imageName;
    QString m_title;
    QString m_accessibleLabel;
    QList<QKeySequence> m_keys;
};
