#include "platform/Accessible.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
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
