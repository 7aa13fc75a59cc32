/*
 * Implements the walker: `walk` first asks again every object kept from the previous walk, by id
 * and up to the child count it had then, and records children handed out past the current count.
 * It then clears `m_met` and visits the tree from the application. `visit` questions each object
 * through `ask`, notes misplaced children and objects showing under a hidden ancestor, and records
 * each object's id and child count. That record becomes `m_seen`, which is what the next walk asks
 * again.
 */
#include "support/AccessibleTreeWalker.h"

#include <QApplication>

namespace {
// These caps end the descent on a very deep or very large tree: a node past either limit is
// skipped along with its subtree.
constexpr int kMaxDepth = 60;
constexpr int kMaxObjects = 50000;
} // namespace

void AccessibleTreeWalker::ask(QAccessibleInterface* node) {
    if (!node || !node->isValid())
        return;
    // The results are discarded; each call is made only so that the object's implementation runs,
    // as it would for a screen reader.
    node->role();
    for (QAccessible::Text t : {QAccessible::Name, QAccessible::Description, QAccessible::Value,
                                QAccessible::Help, QAccessible::Accelerator})
        node->text(t);
    node->state();
    node->rect();
    node->relations();
    node->focusChild();
    node->window();
    if (QAccessibleInterface* parent = node->parent(); parent && parent->isValid())
        parent->indexOfChild(node);
    if (QAccessibleActionInterface* actions = node->actionInterface())
        for (const QString& name : actions->actionNames())
            actions->localizedActionDescription(name);
    if (QAccessibleTextInterface* text = node->textInterface()) {
        const int count = text->characterCount();
        text->text(0, count);
        text->cursorPosition();
        text->selectionCount();
    }
    if (QAccessibleValueInterface* value = node->valueInterface()) {
        value->currentValue();
        value->maximumValue();
    }
    if (QAccessibleTableInterface* table = node->tableInterface()) {
        table->rowCount();
        table->columnCount();
        table->selectedCellCount();
        // Only the first cell is asked, so a table with many cells does not multiply the walk.
        if (table->rowCount() > 0 && table->columnCount() > 0)
            if (QAccessibleInterface* cell = table->cellAt(0, 0))
                ask(cell);
    }
}

namespace {
// The role is printed as its enum's integer, followed by the quoted name.
QString described(QAccessibleInterface* node) {
    return QString("%1 '%2'").arg(int(node->role())).arg(node->text(QAccessible::Name));
}
} // namespace

void AccessibleTreeWalker::visit(QAccessibleInterface* node, int depth, const QString& hidden) {
    if (!node || !node->isValid() || depth > kMaxDepth || m_met.size() > kMaxObjects)
        return;
    ask(node);
    const QAccessible::State state = node->state();
    // An object under a hidden ancestor is recorded if it says it is visible or if it holds the
    // focus. Duplicate entries are dropped.
    if (!hidden.isEmpty() && (!state.invisible || state.focused)) {
        const QString entry = QString("%1%2 under %3")
                                  .arg(described(node), state.focused ? " (focused)" : "", hidden);
        if (!m_shownWhileHidden.contains(entry))
            m_shownWhileHidden << entry;
    }
    // Keeps the outermost hidden ancestor's name. If there is none, this node's own description is
    // passed down when the node is invisible; otherwise an empty string is passed.
    const QString under = !hidden.isEmpty() ? hidden
                          : state.invisible ? described(node)
                                            : QString();
    const int count = node->childCount();
    // Recorded before the children, so a parent comes ahead of its children in `m_met`.
    m_met << Seen{QAccessible::uniqueId(node), count};
    for (int i = 0; i < count; ++i) {
        QAccessibleInterface* child = node->child(i);
        if (!child || !child->isValid())
            continue;
        // A popup shown under its opener still names Qt's parent; the rest
        // must be where their parent lists them.
        if (QAccessibleInterface* parent = child->parent();
            parent == node && node->indexOfChild(child) != i)
            m_misplaced
                << QString("%1 %2").arg(int(child->role())).arg(child->text(QAccessible::Name));
        visit(child, depth + 1, under);
    }
}

int AccessibleTreeWalker::walk() {
    // What a screen reader still holds from the last walk.
    QStringList stale;
    for (const Seen& seen : std::as_const(m_seen)) {
        QAccessibleInterface* node = QAccessible::accessibleInterface(seen.id);
        if (!node || !node->isValid())
            continue;
        ask(node);
        const int count = node->childCount();
        // Loops up to the old count. For example, an object seen with 5 children that now counts 3
        // yields stale entries for any child still handed out at index 3 or 4.
        for (int i = 0; i < seen.childCount; ++i) {
            QAccessibleInterface* child = node->child(i);
            // A child no longer counted is no longer there.
            if (child && i >= count)
                stale << QString("%1 %2 child %3 of %4")
                             .arg(int(node->role()))
                             .arg(node->text(QAccessible::Name))
                             .arg(i)
                             .arg(count);
            if (child && child->isValid())
                child->text(QAccessible::Name);
        }
    }
    for (const QString& entry : std::as_const(stale))
        if (!m_stale.contains(entry))
            m_stale << entry;
    m_met.clear();
    visit(QAccessible::queryAccessibleInterface(qApp), 0);
    // The objects met on this walk become the ones the next walk asks again.
    m_seen = m_met;
    return int(m_met.size());
}
