#include "platform/Accessible.h"

#include "platform/Images.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStandardItem>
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

// A button under another role. Qt's own button interface is private; this
// one says the same of the button: its name, its checked state and its
// press action.
class RoleButtonAccessible : public QAccessibleWidget {
public:
    RoleButtonAccessible(QAbstractButton* button, QAccessible::Role role)
        : QAccessibleWidget(button, role) {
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

QAccessibleInterface* roleButtonFactory(const QString&, QObject* object) {
    auto* button = qobject_cast<QAbstractButton*>(object);
    if (!button)
        return nullptr;
    const QVariant role = button->property(kRoleProperty);
    if (!role.isValid())
        return nullptr;
    return new RoleButtonAccessible(button, QAccessible::Role(role.toInt()));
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

void Accessible::setRole(QAbstractButton* button, QAccessible::Role role) {
    static const bool installed = [] {
        QAccessible::installFactory(roleButtonFactory);
        return true;
    }();
    Q_UNUSED(installed);
    if (button)
        button->setProperty(kRoleProperty, int(role));
}

QList<Accessible::Node> Accessible::walk(QWidget* root) {
    QList<Node> nodes;
    if (QAccessibleInterface* top = root ? QAccessible::queryAccessibleInterface(root) : nullptr)
        walkInto(top, nodes);
    return nodes;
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
