#include "platform/HiddenControlFocus.h"

#include <QCoreApplication>
#include <QEvent>
#include <QVariant>
#include <QWidget>

namespace {

constexpr const char* kShownPolicy = "quilloryShownFocusPolicy";

bool isOurs(const QWidget* widget) {
    return !widget->isWindow() && !widget->focusProxy();
}

bool takesFocus(const QWidget* widget) {
    return widget->isVisible() && widget->isEnabled();
}

} // namespace

void HiddenControlFocus::install() {
    static HiddenControlFocus* const filter = [] {
        auto* made = new HiddenControlFocus(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(made);
        return made;
    }();
    Q_UNUSED(filter);
}

bool HiddenControlFocus::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
        // A window minimised or restored hides nothing inside it.
        if (event->spontaneous())
            break;
        [[fallthrough]];
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
        if (watched->isWidgetType())
            follow(static_cast<QWidget*>(watched));
        break;
    case QEvent::EnabledChange:
        // Sent to each widget whose enabled state changed, children too.
        if (watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (takesFocus(widget))
                restore(widget);
            else
                suppress(widget);
        }
        break;
    case QEvent::PolishRequest:
        // Posted at its creation, it arrives once the widget has its own
        // focus policy: one made under a hidden parent is hidden from the start.
        if (watched->isWidgetType() && !takesFocus(static_cast<QWidget*>(watched)))
            suppress(static_cast<QWidget*>(watched));
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void HiddenControlFocus::follow(QWidget* widget) {
    if (!takesFocus(widget)) {
        suppress(widget);
        for (QWidget* child : widget->findChildren<QWidget*>())
            suppress(child);
        return;
    }
    restore(widget);
    // The shown children hear of it themselves; a hidden one (hidden before
    // it ever showed) and all under it never would.
    for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow() || (!child->isHidden() && child->isEnabled()))
            continue;
        suppress(child);
        for (QWidget* under : child->findChildren<QWidget*>())
            suppress(under);
    }
}

void HiddenControlFocus::suppress(QWidget* widget) {
    if (!isOurs(widget) || widget->focusPolicy() == Qt::NoFocus)
        return;
    widget->setProperty(kShownPolicy, int(widget->focusPolicy()));
    widget->setFocusPolicy(Qt::NoFocus);
}

void HiddenControlFocus::restore(QWidget* widget) {
    const QVariant shown = widget->property(kShownPolicy);
    if (!shown.isValid())
        return;
    widget->setProperty(kShownPolicy, QVariant());
    if (widget->focusPolicy() == Qt::NoFocus && isOurs(widget))
        widget->setFocusPolicy(Qt::FocusPolicy(shown.toInt()));
}
