#pragma once

#include <QStyledItemDelegate>

// A section header row of a library list: its text (under `textRole`) in
// bold on a shaded band; a row without text takes no room.
class SectionHeaderDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kHeight = 26;

    explicit SectionHeaderDelegate(int textRole, QObject* parent = nullptr)
        : QStyledItemDelegate(parent), m_textRole(textRole) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    int m_textRole;
};
