#pragma once

#include <QAccessible>
#include <QList>
#include <QString>

// Walks the whole accessible tree from the application, asking every object
// what a screen reader's AT-SPI bridge asks (role, texts, state, place,
// relations, actions, text, table and value), and keeps the objects it met
// with their child counts. Each later walk first asks those objects again,
// by id and by the child indices counted then, as a screen reader that holds
// objects between two changes of the screen does. A deleted object behind
// the tree shows as a crash, or under AddressSanitizer as a use after free.
class AccessibleTreeWalker {
public:
    // One walk; the number of objects met.
    int walk();
    // Objects whose parent does not list them at their index, as
    // "role name" entries; checked on each walk.
    const QStringList& misplaced() const { return m_misplaced; }
    // Children handed out at an index past the parent's count, asked by a
    // screen reader that counted them a moment before; checked on each walk.
    const QStringList& stale() const { return m_stale; }
    // Objects that say they are showing, or have the focus, under an object
    // that is not showing (a screen covered or on another tab), as
    // "role name under role name" entries; checked on each walk.
    const QStringList& shownWhileHidden() const { return m_shownWhileHidden; }

private:
    struct Seen {
        QAccessible::Id id;
        int childCount;
    };
    // `hidden` names the nearest ancestor that is not showing, if any.
    void visit(QAccessibleInterface* node, int depth, const QString& hidden = {});
    static void ask(QAccessibleInterface* node);

    QList<Seen> m_seen;
    QList<Seen> m_met;
    QStringList m_misplaced;
    QStringList m_stale;
    QStringList m_shownWhileHidden;
};
