#pragma once

#include <QHash>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QWidget>

class BarButtonItem;
class NavigationItem;
class QAbstractButton;
class QHBoxLayout;
class QMenu;
class QPushButton;
class QSpacerItem;
class ScreenAction;

// The bar at the top of a navigation controller: back button (or the left
// item), title and right items. Every button carries its title (or image
// name) as accessible name. Other widgets (the shared activity indicator) may
// be placed on it freely.
class NavigationBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 44;

    explicit NavigationBar(QWidget* parent = nullptr);
    ~NavigationBar() override;

    // Shows `item` (the top controller's) with `title`; `backTitle` empty
    // means no back button.
    void showItem(NavigationItem* item, const QString& title, const QString& backTitle);

    QString title() const { return m_titleText; }
    QPushButton* backButton() const { return m_back; }
    QLabel* titleLabel() const { return m_title; }
    // The button at the right end that opens the menu of the screen shown.
    QPushButton* menuButton() const { return m_menuButton; }
    QMenu* menu() const { return m_menu; }
    // The button (or custom view) shown for `item`, or none.
    QWidget* widgetForItem(const BarButtonItem* item) const;

    // A small widget placed on the bar (the shared activity indicator): it
    // sits kAccessoryInset from the right edge, or further left where the
    // right items need the room, and the title leaves room for it whether it
    // shows or not. The bar does not own it; it counts only while it is a
    // child of the bar.
    static constexpr int kAccessoryInset = 70;
    void setAccessory(QWidget* accessory);
    QWidget* accessory() const;
    // Where the accessory goes on a bar of `size`.
    QPoint accessoryPosition(const QSize& size) const;

signals:
    void backRequested();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* makeItemWidget(BarButtonItem* item);
    void updateButton(BarButtonItem* item);
    void clearItems();
    void balanceTitle();
    // Cuts the back button's title short where the whole of it would squeeze
    // the screen's title; `rightSide` is the room the right side takes.
    void fitBackTitle(int rightSide);
    // The accessory's room measured from the right edge of the bar.
    int accessoryDistance() const;

    QHBoxLayout* m_leftLayout;
    QHBoxLayout* m_rightLayout;
    QSpacerItem* m_leftBalance;
    QSpacerItem* m_rightBalance;
    QSpacerItem* m_accessorySpace; // the accessory's room, between title and right items
    QPointer<QWidget> m_accessory;
    QPushButton* m_back;
    ScreenAction* m_backAction; // lists the back keys of the item shown
    QString m_backTitle;        // whole, as its name and tooltip say it
    QLabel* m_title;
    QString m_titleText; // whole; the label may show it cut short
    QPushButton* m_menuButton;
    QMenu* m_menu;
    QHash<const BarButtonItem*, QPointer<QWidget>> m_itemWidgets;
    QList<QPointer<QWidget>> m_customViews;
    QList<QMetaObject::Connection> m_itemConnections;
};
