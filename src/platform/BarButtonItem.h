#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

// One item of a navigation bar: a title, an image or a widget of its own, and
// an action. The bar shows it as a button and follows every change at once.
// Its accessible name is the explicit one, else the title, else the image
// name, so an image-only item is still named.
class BarButtonItem : public QObject {
    Q_OBJECT
public:
    explicit BarButtonItem(QObject* parent = nullptr);
    BarButtonItem(const QString& title, std::function<void()> action, QObject* parent = nullptr);
    ~BarButtonItem() override;

    static BarButtonItem* withImage(const QString& imageName, std::function<void()> action,
                                    QObject* parent = nullptr);
    // The item shows `view` (it takes ownership) in place of a button.
    static BarButtonItem* withCustomView(QWidget* view, QObject* parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    QString imageName() const { return m_imageName; }
    void setImageName(const QString& imageName);
    QString accessibleName() const;
    void setAccessibleName(const QString& name);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    QWidget* customView() const { return m_customView; }
    void setCustomView(QWidget* view);
    void setAction(std::function<void()> action) { m_action = std::move(action); }
    // Keys that press its button while the bar shows it (see KeyShortcuts);
    // set before the item is shown.
    QList<QKeySequence> shortcuts() const { return m_shortcuts; }
    void setShortcuts(const QList<QKeySequence>& keys) { m_shortcuts = keys; }

    // What a click on its button does: runs the action, then emits triggered().
    void trigger();

signals:
    void changed();
    void triggered();

private:
    QString m_title;
    QString m_imageName;
    QString m_accessibleName;
    bool m_enabled = true;
    QPointer<QWidget> m_customView;
    QList<QKeySequence> m_shortcuts;
    std::function<void()> m_action;
};
