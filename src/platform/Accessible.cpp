#include "platform/Accessible.h"

#include "platform/HiddenControlFocus.h"
#include "platform/Images.h"
#include "platform/ListViewAccessible.h"
#include "platform/TimeEditAccessible.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStandardItem>
#include <QTextDocument>
#include <QTextEdit>

QString Accessible::rowTitle(const QModelIndex& index) {
    const QString text = index.data(Qt::AccessibleTextRole).toString();
    return text.isEmpty() ? index.data(Qt::DisplayRole).toString() : text;
}

void Accessible::setRowTitle(QStandardItem* item, const QString& title) {
    if (item)
        item->setData(title, Qt::AccessibleTextRole);
}

namespace {

bool isControl(const QWidget* widget) {
    return qobject_cast<const QAbstractButton*>(widget) ||
           qobject_cast<const QAbstractItemView*>(widget) ||
           qobject_cast<const QAbstractSlider*>(widget) ||
           qobject_cast<const QAbstractSpinBox*>(widget) ||
           qobject_cast<const QComboBox*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
           qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget);
}

bool isNamed(const QWidget* widget) {
    if (!widget->accessibleName().isEmpty())
        return true;
    if (auto* button = qobject_cast<const QAbstractButton*>(widget))
        return !button->text().isEmpty();
    return false;
}

} // namespace

QStringList Accessible::unnamedControls(const QWidget* root) {
    QStringList unnamed;
    if (!root)
        return unnamed;
    QList<const QWidget*> widgets{root};
    for (const QWidget* child : root->findChildren<QWidget*>())
        widgets << child;
    for (const QWidget* widget : widgets) {
        // Parts of a composite control (the scroll bars of a list, the line
        // edit of a spin box) are named by Qt through their owner.
        // Hidden controls are not shown to screen readers either.
        if (!isControl(widget) || qobject_cast<const QScrollBar*>(widget) ||
            widget->objectName().startsWith("qt_") ||
            (widget != root && !widget->isVisibleTo(root)))
            continue;
        if (widget->parentWidget() &&
            (qobject_cast<const QAbstractSpinBox*>(widget->parentWidget()) ||
             qobject_cast<const QComboBox*>(widget->parentWidget())))
            continue;
        if (!isNamed(widget))
            unnamed << QString("%1 %2").arg(widget->metaObject()->className(),
                                            widget->objectName());
    }
    return unnamed;
}

namespace {

constexpr const char* kRoleProperty = "quilloryAccessibleRole";
constexpr const char* kPopupProperty = "quilloryAccessiblePopup";
constexpr const char* kScreenProperty = "quilloryAccessibleScreen";
constexpr const char* kCoveredProperty = "quilloryAccessibleCovered";

// A screen's view that is hidden, or covered by another screen.
bool isAwayScreen(const QWidget* widget) {
    return widget && widget->property(kScreenProperty).toBool() &&
           (!widget->isVisible() || widget->property(kCoveredProperty).toBool());
}

QWidget* popupOf(const QObject* object) {
    return qobject_cast<QWidget*>(object->property(kPopupProperty).value<QObject*>());
}

// A widget whose popup (a menu, a window of its own) shows in the tree as its
// last child: Qt leaves popups out of the tree, where a walk never meets them.
class PopupOwnerAccessible : public QAccessibleWidget {
public:
    PopupOwnerAccessible(QWidget* widget, QAccessible::Role role)
        : QAccessibleWidget(widget, role), m_popup(popupOf(widget)) {}

    int childCount() const override { return QAccessibleWidget::childCount() + (m_popup ? 1 : 0); }

    QAccessibleInterface* child(int index) const override {
        if (m_popup && index == QAccessibleWidget::childCount())
            return QAccessible::queryAccessibleInterface(m_popup);
        return QAccessibleWidget::child(index);
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        if (m_popup && child && child->object() == m_popup)
            return QAccessibleWidget::childCount();
        return QAccessibleWidget::indexOfChild(child);
    }

private:
    QPointer<QWidget> m_popup;
};

// A screen's view. While the screen is away (hidden, or covered by another
// one) it says it is not showing and lists none of its controls: Qt's own
// widgets would say they are hidden, but a web page's document knows
// nothing of its view and said it was showing, and had the focus, under
// every screen pushed over its article.
class ScreenAccessible : public PopupOwnerAccessible {
public:
    explicit ScreenAccessible(QWidget* view)
        : PopupOwnerAccessible(view, view->isWindow() ? QAccessible::Window : QAccessible::Client) {
    }

    bool away() const { return isAwayScreen(widget()); }

    QAccessible::State state() const override {
        QAccessible::State state = PopupOwnerAccessible::state();
        if (away())
            state.invisible = true;
        return state;
    }
    int childCount() const override { return away() ? 0 : PopupOwnerAccessible::childCount(); }
    QAccessibleInterface* child(int index) const override {
        return away() ? nullptr : PopupOwnerAccessible::child(index);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return away() ? -1 : PopupOwnerAccessible::indexOfChild(child);
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        return away() ? nullptr : PopupOwnerAccessible::childAt(x, y);
    }
    QAccessibleInterface* focusChild() const override {
        return away() ? nullptr : PopupOwnerAccessible::focusChild();
    }
};

// A button under another role. Qt's own button interface is private; this
// one says the same of the button: its name, its checked state and its
// press action.
class RoleButtonAccessible : public PopupOwnerAccessible {
public:
    RoleButtonAccessible(QAbstractButton* button, QAccessible::Role role)
        : PopupOwnerAccessible(button, role) {
        addControllingSignal(QStringLiteral("clicked(bool)"));
    }

    QAbstractButton* button() const { return static_cast<QAbstractButton*>(object()); }

    QString text(QAccessible::Text t) const override {
        QString text = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && text.isEmpty())
            text = button()->text().remove(QRegularExpression(QStringLiteral("&(?!&)")));
        return text;
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        if (button()->isCheckable()) {
            state.checkable = true;
            state.checked = button()->isChecked();
        }
        state.pressed = button()->isDown();
        return state;
    }

    QStringList actionNames() const override {
        QStringList names{pressAction()};
        if (button()->isCheckable())
            names << toggleAction();
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& name) override {
        if (!button()->isEnabled())
            return;
        if (name == pressAction() || name == toggleAction())
            button()->click();
        else
            QAccessibleWidget::doAction(name);
    }
};

// A plain scroll area (a scrolled page, a graphics view) as Qt 6.4 shows it
// -- its viewport, then each scroll bar and the corner while they show, and
// the popup it opened (Accessible::setPopup) --
// with every index checked, and after them the widgets shown in a graphics
// view's scene (the video's controls and subtitles), which Qt leaves out of
// the tree. Qt's own reads its list of children at the index
// asked without a bound: a screen reader that counted a scroll bar a moment
// before asks for it after it went (the screen went under another) and the
// read past the list crashes the application.
class ScrollAreaAccessible : public QAccessibleWidget {
public:
    explicit ScrollAreaAccessible(QAbstractScrollArea* area)
        : QAccessibleWidget(area, QAccessible::Client) {}

    // A screen's view that is away lists nothing, as ScreenAccessible.
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        if (isAwayScreen(widget()))
            state.invisible = true;
        return state;
    }

    int childCount() const override { return int(parts().size()); }

    QAccessibleInterface* child(int index) const override {
        const QWidgetList list = parts();
        return index >= 0 && index < list.size()
                   ? QAccessible::queryAccessibleInterface(list[index])
                   : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child)
            return -1;
        return int(parts().indexOf(qobject_cast<QWidget*>(child->object())));
    }

private:
    QWidgetList parts() const {
        QWidgetList list;
        auto* area = static_cast<QAbstractScrollArea*>(object());
        if (!area || isAwayScreen(area))
            return list;
        if (QWidget* viewport = area->viewport())
            list << viewport;
        for (const QScrollBar* bar : {area->horizontalScrollBar(), area->verticalScrollBar()})
            if (bar && bar->isVisible() && bar->parentWidget())
                list << bar->parentWidget();
        if (QWidget* corner = area->cornerWidget(); corner && corner->isVisible())
            list << corner;
        if (QWidget* popup = popupOf(area))
            list << popup;
        if (auto* view = qobject_cast<QGraphicsView*>(area); view && view->scene())
            for (QGraphicsItem* item : view->scene()->items(Qt::AscendingOrder))
                if (auto* proxy = qgraphicsitem_cast<QGraphicsProxyWidget*>(item);
                    proxy && proxy->isVisible() && proxy->widget())
                    list << proxy->widget();
        return list;
    }
};

// A scroll area's viewport, which passes the focus on to its area: Qt's
// interface said it had the focus whenever the area had it, an unnamed
// second focus under the named one (on the video, under "Video").
class ViewportAccessible : public QAccessibleWidget {
public:
    explicit ViewportAccessible(QWidget* viewport) : QAccessibleWidget(viewport) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.focused = false;
        return state;
    }
};

bool isViewport(const QWidget* widget) {
    const auto* area = qobject_cast<const QAbstractScrollArea*>(widget->parentWidget());
    return area && area->viewport() == widget && widget->focusProxy() == area;
}

// A widget laid over a graphics view's scene: a window to Qt, never shown
// as one.
bool isSceneWidget(const QObject* object) {
    auto* widget = qobject_cast<const QWidget*>(object);
    return widget && widget->isWindow() && widget->graphicsProxyWidget();
}

// The application as Qt shows it, without the widgets of a graphics view's
// scene, which Qt counts as windows of their own: a screen reader met each
// of them twice, here and under the view that shows them.
class ApplicationAccessible : public QAccessibleApplication {
public:
    int childCount() const override { return int(windows().size()); }

    QAccessibleInterface* child(int index) const override {
        const QList<QAccessibleInterface*> list = windows();
        return index >= 0 && index < list.size() ? list[index] : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        return int(windows().indexOf(const_cast<QAccessibleInterface*>(child)));
    }

private:
    QList<QAccessibleInterface*> windows() const {
        QList<QAccessibleInterface*> list;
        for (int i = 0; i < QAccessibleApplication::childCount(); ++i)
            if (QAccessibleInterface* window = QAccessibleApplication::child(i);
                window && !isSceneWidget(window->object()))
                list << window;
        return list;
    }
};

// The scroll areas that Qt shows through its plain scroll area interface;
// lists, text editors and MDI areas have interfaces of their own.
bool isPlainScrollArea(const QWidget* widget) {
    return qobject_cast<const QAbstractScrollArea*>(widget) &&
           !qobject_cast<const QAbstractItemView*>(widget) &&
           !qobject_cast<const QTextEdit*>(widget) &&
           !qobject_cast<const QPlainTextEdit*>(widget) && !qobject_cast<const QMdiArea*>(widget);
}

QAccessibleInterface* widgetFactory(const QString& className, QObject* object) {
    if (object && object == QCoreApplication::instance() && className == "QApplication")
        return new ApplicationAccessible;
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    if (QAccessibleInterface* list = ListViewAccessible::create(widget))
        return list;
    if (QAccessibleInterface* time = TimeEditAccessible::create(widget))
        return time;
    if (isPlainScrollArea(widget))
        return new ScrollAreaAccessible(static_cast<QAbstractScrollArea*>(widget));
    if (isViewport(widget) && widget->metaObject() == &QWidget::staticMetaObject)
        return new ViewportAccessible(widget);
    const QVariant role = widget->property(kRoleProperty);
    const bool popup = widget->property(kPopupProperty).isValid();
    if (auto* button = qobject_cast<QAbstractButton*>(widget); button && (role.isValid() || popup))
        return new RoleButtonAccessible(button, role.isValid() ? QAccessible::Role(role.toInt())
                                                               : QAccessible::ButtonMenu);
    if (widget->property(kScreenProperty).toBool())
        return new ScreenAccessible(widget);
    if (popup)
        return new PopupOwnerAccessible(widget, widget->isWindow() ? QAccessible::Window
                                                                   : QAccessible::Client);
    return nullptr;
}

// Drops the interface Qt may have made for `widget` already (a change of its
// name makes one), so that the next one asked for is ours.
void renewInterface(QWidget* widget) {
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(widget))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void installFactory() {
    static const bool installed = [] {
        QAccessible::installFactory(widgetFactory);
        // The application's interface may be Qt's own already.
        if (QObject* application = QCoreApplication::instance())
            if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(application);
                made && !dynamic_cast<ApplicationAccessible*>(made))
                QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
        return true;
    }();
    Q_UNUSED(installed);
}

void walkInto(QAccessibleInterface* parent, QList<Accessible::Node>& nodes) {
    for (int i = 0; i < parent->childCount(); ++i) {
        QAccessibleInterface* child = parent->child(i);
        if (!child || !child->isValid() || child->state().invisible)
            continue;
        nodes << Accessible::Node{child->role(), child->text(QAccessible::Name), child->state(),
                                  child->object()};
        walkInto(child, nodes);
    }
}

} // namespace

void Accessible::install() {
    installFactory();
    HiddenControlFocus::install();
}

void Accessible::setRole(QAbstractButton* button, QAccessible::Role role) {
    installFactory();
    if (!button)
        return;
    button->setProperty(kRoleProperty, int(role));
    renewInterface(button);
}

void Accessible::setPopup(QWidget* owner, QWidget* popup) {
    installFactory();
    if (!owner)
        return;
    owner->setProperty(kPopupProperty, QVariant::fromValue<QObject*>(popup));
    // The owner never names a popup that went.
    if (popup)
        QObject::connect(popup, &QObject::destroyed, owner, [owner, popup] {
            if (owner->property(kPopupProperty).value<QObject*>() == popup)
                owner->setProperty(kPopupProperty, QVariant::fromValue<QObject*>(nullptr));
        });
    // A scroll area's interface reads its popup whenever it is asked.
    if (!isPlainScrollArea(owner))
        renewInterface(owner);
}

void Accessible::setScreen(QWidget* view) {
    installFactory();
    if (!view || view->property(kScreenProperty).toBool())
        return;
    // A scroll area's interface and a list's read it whenever they are asked.
    view->setProperty(kScreenProperty, true);
    if (!isPlainScrollArea(view) && !qobject_cast<QAbstractItemView*>(view))
        renewInterface(view);
}

void Accessible::setCovered(QWidget* view, bool covered) {
    if (!view || view->property(kCoveredProperty).toBool() == covered)
        return;
    view->setProperty(kCoveredProperty, covered);
    // Hidden or shown, Qt tells screen readers; covered or back, we do.
    if (QAccessible::isActive()) {
        QAccessible::State changed;
        changed.invisible = true;
        QAccessibleStateChangeEvent event(view, changed);
        QAccessible::updateAccessibility(&event);
    }
}

QList<Accessible::Node> Accessible::walk(QWidget* root) {
    QList<Node> nodes;
    if (QAccessibleInterface* top = root ? QAccessible::queryAccessibleInterface(root) : nullptr)
        walkInto(top, nodes);
    return nodes;
}

QStringList Accessible::labelsHidingText(QWidget* root) {
    QStringList hiding;
    for (const Node& node : walk(root)) {
        const auto* label = qobject_cast<const QLabel*>(node.object);
        if (!label)
            continue;
        QString shown = label->text();
        if (label->textFormat() == Qt::RichText ||
            (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(shown))) {
            QTextDocument document;
            document.setHtml(shown);
            shown = document.toPlainText();
        }
        shown = shown.simplified();
        if (!shown.isEmpty() && !node.name.simplified().contains(shown))
            hiding << QString("%1: %2").arg(node.name, shown);
    }
    return hiding;
}

QStringList Accessible::descriptionsWithMarkup(QWidget* root) {
    QStringList marked;
    QList<QAccessibleInterface*> open;
    if (QAccessibleInterface* top = root ? QAccessible::queryAccessibleInterface(root) : nullptr)
        open << top;
    while (!open.isEmpty()) {
        QAccessibleInterface* node = open.takeFirst();
        for (int i = 0; i < node->childCount(); ++i)
            if (QAccessibleInterface* child = node->child(i); child && child->isValid())
                open << child;
        const QString description = node->text(QAccessible::Description);
        if (Qt::mightBeRichText(description))
            marked << QString("%1: %2").arg(node->text(QAccessible::Name), description);
    }
    return marked;
}

QStringList Accessible::unnamedInTree(QWidget* root) {
    QStringList unnamed;
    for (const Node& node : walk(root)) {
        if (!node.state.focusable)
            continue;
        if (node.name.trimmed().isEmpty() || Images::exists(node.name))
            unnamed << QString("%1 %2 %3")
                           .arg(int(node.role))
                           .arg(node.name, node.object ? node.object->objectName() : QString());
    }
    return unnamed;
}
