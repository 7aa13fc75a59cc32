#include "platform/NavigationBar.h"

#include "platform/Accessible.h"
#include "platform/BarButtonItem.h"
#include "platform/ButtonText.h"
#include "platform/ImageButton.h"
#include "platform/KeyShortcuts.h"
#include "platform/Localization.h"
#include "platform/NavigationItem.h"
#include "platform/ScreenAction.h"
#include "platform/ScreenMenu.h"
#include "platform/ToolTipText.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QSpacerItem>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>

NavigationBar::NavigationBar(QWidget* parent) : QWidget(parent) {
    setFixedHeight(kHeight);
    setAccessibleName(localized("Navigation bar"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 0, 8, 0);
    m_back = new QPushButton(this);
    m_back->setObjectName("navigationBackButton");
    m_back->setFlat(true);
    m_back->hide();
    connect(m_back, &QPushButton::clicked, this, &NavigationBar::backRequested);
    m_backAction = KeyShortcuts::offer(
        m_back, m_back, [] { return localized("Back"); }, KeyShortcuts::back(),
        [this] { emit backRequested(); });
    m_leftLayout = new QHBoxLayout;
    m_rightLayout = new QHBoxLayout;
    m_title = new QLabel(this);
    m_title->setObjectName("navigationTitle");
    m_title->setTextFormat(Qt::PlainText);
    m_title->setAlignment(Qt::AlignCenter);
    QFont font = m_title->font();
    font.setBold(true);
    m_title->setFont(font);
    // A long title gives way to the buttons instead of widening the window.
    m_title->setMinimumWidth(1);
    m_leftBalance = new QSpacerItem(0, 0, QSizePolicy::Maximum, QSizePolicy::Minimum);
    m_rightBalance = new QSpacerItem(0, 0, QSizePolicy::Maximum, QSizePolicy::Minimum);
    m_accessorySpace = new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    layout->addWidget(m_back);
    layout->addLayout(m_leftLayout);
    layout->addItem(m_leftBalance);
    layout->addStretch(1);
    layout->addWidget(m_title);
    layout->addStretch(1);
    layout->addItem(m_rightBalance);
    layout->addItem(m_accessorySpace);
    layout->addLayout(m_rightLayout);

    auto* menuButton = new ImageButton("menu", QString(), this);
    m_menu = new QMenu(menuButton);
    m_menu->setAccessibleName(localized("Menu"));
    Accessible::setPopup(menuButton, m_menu);
    menuButton->setObjectName(ScreenMenu::kButtonName);
    menuButton->setAccessibleLabel(localized("Menu"));
    menuButton->setShortcutKeys({QKeySequence(Qt::Key_F10)});
    menuButton->setFlat(true);
    connect(menuButton, &QPushButton::clicked, this, [this] {
        ScreenMenu::fill(m_menu, window());
        ScreenMenu::popup(m_menu, m_menuButton->mapToGlobal(
                                      QPoint(m_menuButton->width() - m_menu->sizeHint().width(),
                                             m_menuButton->height())));
    });
    m_menuButton = menuButton;
    // The right end of the right items: the title and the busy indicator
    // keep clear of it as of them.
    m_rightLayout->addWidget(m_menuButton);
}

void NavigationBar::balanceTitle() {
    // The title sits in the middle of the bar, not of the room between the
    // items: the narrower side is widened to match the other while the
    // title leaves room for it. A title that cannot sit whole in the middle
    // moves towards the side with room before it is cut short.
    const int spacing = std::max(0, layout()->spacing());
    // A side that shows something is also one spacing away from the title.
    const auto side = [spacing](int width) { return width > 0 ? width + spacing : 0; };
    const int rightItems = side(m_rightLayout->sizeHint().width());
    // The accessory takes the right end of its room; the room's left end
    // keeps it one spacing away from the title.
    const int accessorySpace =
        accessory()
            ? accessoryDistance() - layout()->contentsMargins().right() - rightItems + spacing
            : 0;
    const int right = rightItems + accessorySpace;
    fitBackTitle(right);
    const int left = side((m_back->isHidden() ? 0 : m_back->sizeHint().width()) +
                          m_leftLayout->sizeHint().width());
    const QMargins margins = layout()->contentsMargins();
    const int room = width() - margins.left() - margins.right();
    const QFontMetrics metrics = m_title->fontMetrics();
    int leftBalance = std::max(0, right - left);
    int rightBalance = std::max(0, left - right);
    QString shownTitle = m_titleText;
    const int titleWidth = metrics.horizontalAdvance(m_titleText);
    if (titleWidth > room - 2 * std::max(left, right)) {
        // As near the middle as the neighbours let it be; cut short at its
        // end (not at both sides by the label) only where even that room is
        // too small. The label's name stays whole.
        const int between = std::max(0, room - left - right);
        shownTitle = metrics.elidedText(m_titleText, Qt::ElideRight, between);
        const int shownWidth = std::min(between, metrics.horizontalAdvance(shownTitle));
        const int start = std::clamp((room - shownWidth) / 2, left, room - right - shownWidth);
        leftBalance = std::max(0, start - left);
        rightBalance = std::max(0, room - right - start - shownWidth);
    }
    if (m_title->text() != shownTitle)
        m_title->setText(shownTitle);
    if (QWidget* shown = accessory())
        shown->move(accessoryPosition(size()));
    if (m_leftBalance->sizeHint().width() == leftBalance &&
        m_rightBalance->sizeHint().width() == rightBalance &&
        m_accessorySpace->sizeHint().width() == accessorySpace)
        return;
    m_leftBalance->changeSize(leftBalance, 0, QSizePolicy::Maximum, QSizePolicy::Minimum);
    m_rightBalance->changeSize(rightBalance, 0, QSizePolicy::Maximum, QSizePolicy::Minimum);
    m_accessorySpace->changeSize(accessorySpace, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    layout()->invalidate();
}

void NavigationBar::setAccessory(QWidget* accessory) {
    m_accessory = accessory;
    balanceTitle();
}

QWidget* NavigationBar::accessory() const {
    return m_accessory && m_accessory->parentWidget() == this ? m_accessory.data() : nullptr;
}

int NavigationBar::accessoryDistance() const {
    QWidget* shown = accessory();
    if (!shown)
        return 0;
    const int rightItems = m_rightLayout->sizeHint().width();
    const int gap = rightItems > 0 ? std::max(0, layout()->spacing()) : 0;
    return std::max(kAccessoryInset,
                    layout()->contentsMargins().right() + rightItems + gap + shown->width());
}

QPoint NavigationBar::accessoryPosition(const QSize& size) const {
    QWidget* shown = accessory();
    const int height = shown ? shown->height() : 0;
    return {size.width() - (shown ? accessoryDistance() : kAccessoryInset),
            size.height() / 2 - height / 2};
}

void NavigationBar::fitBackTitle(int rightSide) {
    // The title keeps its whole width, in the middle where the bar has room
    // for it, else beside the right side; the back button takes what is left
    // on its side, its title cut short with an ellipsis.
    const QMargins margins = layout()->contentsMargins();
    const int spacing = std::max(0, layout()->spacing());
    const int titleWidth = m_title->fontMetrics().horizontalAdvance(m_titleText);
    const int room = width() - margins.left() - margins.right() - titleWidth;
    const int sideRoom = std::min(room / 2, room - rightSide);
    QStyleOptionButton option;
    option.initFrom(m_back);
    option.features = QStyleOptionButton::Flat;
    const int padding =
        m_back->style()->sizeFromContents(QStyle::CT_PushButton, &option, QSize(), m_back).width();
    const QFontMetrics metrics = m_back->fontMetrics();
    const int textRoom = std::max(sideRoom - spacing - padding,
                                  metrics.horizontalAdvance(m_backTitle.left(3) + QChar(0x2026)));
    const QString shown = metrics.elidedText(m_backTitle, Qt::ElideRight, textRoom);
    if (m_back->text() != ButtonText::escaped(shown))
        m_back->setText(ButtonText::escaped(shown));
}

void NavigationBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    balanceTitle();
}

bool NavigationBar::event(QEvent* event) {
    // Buttons take their final size once polished and shown, and a custom
    // view may change its own: the balance follows each new layout.
    if (event->type() == QEvent::LayoutRequest)
        balanceTitle();
    // The accessory leaving for another bar gives its room back.
    if (event->type() == QEvent::ChildRemoved && m_accessory &&
        static_cast<QChildEvent*>(event)->child() == m_accessory) {
        m_accessory = nullptr;
        balanceTitle();
    }
    return QWidget::event(event);
}

NavigationBar::~NavigationBar() {
    clearItems();
}

void NavigationBar::clearItems() {
    for (const auto& connection : std::as_const(m_itemConnections))
        disconnect(connection);
    m_itemConnections.clear();
    // Later: an item's action may change the bar while its button is being clicked.
    for (const auto& widget : std::as_const(m_itemWidgets)) {
        if (widget && !m_customViews.contains(widget)) {
            widget->hide();
            widget->deleteLater();
        }
    }
    m_itemWidgets.clear();
    // Custom views belong to their items: give them back.
    for (const auto& view : m_customViews) {
        if (view) {
            view->hide();
            view->setParent(nullptr);
        }
    }
    m_customViews.clear();
}

QWidget* NavigationBar::widgetForItem(const BarButtonItem* item) const {
    return m_itemWidgets.value(item);
}

QWidget* NavigationBar::makeItemWidget(BarButtonItem* item) {
    QWidget* widget = item->customView();
    if (widget) {
        m_customViews << widget;
        widget->setParent(this);
        widget->show();
    } else {
        auto* button = new ImageButton(item->imageName(), item->title(), this);
        button->setFlat(true);
        connect(button, &QPushButton::clicked, item, &BarButtonItem::trigger);
        KeyShortcuts::attach(button, item->shortcuts());
        widget = button;
    }
    m_itemWidgets.insert(item, widget);
    m_itemConnections << connect(item, &BarButtonItem::changed, this,
                                 [this, item] { updateButton(item); });
    updateButton(item);
    return widget;
}

void NavigationBar::updateButton(BarButtonItem* item) {
    QWidget* widget = m_itemWidgets.value(item);
    if (!widget)
        return;
    widget->setEnabled(item->isEnabled());
    if (auto* button = qobject_cast<ImageButton*>(widget)) {
        button->setImageName(item->imageName());
        button->setTitle(item->title());
        button->setAccessibleLabel(item->accessibleName());
    } else if (!item->accessibleName().isEmpty()) {
        widget->setAccessibleName(item->accessibleName());
    }
    balanceTitle();
}

void NavigationBar::showItem(NavigationItem* item, const QString& title, const QString& backTitle) {
    clearItems();
    m_titleText = title;
    m_title->setText(title);
    m_title->setAccessibleName(title);

    BarButtonItem* left = item ? item->leftBarButtonItem() : nullptr;
    const bool showBack = !left && !backTitle.isEmpty() && !(item && item->hidesBackButton());
    m_backTitle = backTitle;
    m_back->setText(ButtonText::escaped(backTitle));
    // Hidden on a root screen, it still has a name in the tree.
    const QString name = backTitle.isEmpty() ? localized("Back") : backTitle;
    m_back->setAccessibleName(name);
    const QList<QKeySequence> keys = KeyShortcuts::back(!item || item->backOnEscape());
    for (QShortcut* shortcut : m_back->findChildren<QShortcut*>(Qt::FindDirectChildrenOnly))
        shortcut->setEnabled(keys.contains(shortcut->key()));
    m_backAction->setKeys(keys);
    ToolTipText::set(m_back, KeyShortcuts::toolTip(name, keys));
    m_back->setVisible(showBack);
    if (left)
        m_leftLayout->addWidget(makeItemWidget(left));
    if (item) {
        const QList<BarButtonItem*> right = item->rightBarButtonItems();
        // Right items run from the right edge inwards.
        for (auto it = right.crbegin(); it != right.crend(); ++it)
            m_rightLayout->insertWidget(m_rightLayout->count() - 1, makeItemWidget(*it));
    }
    balanceTitle();
}
