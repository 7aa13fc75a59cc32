/*
 * Draws the section-header rows of a library list: the text under the configured role, bold and
 * inset by 10, on a band slightly darker than the palette's alternate base. A row whose text is
 * empty gets zero height and is not painted.
 */
#include "browse/SectionHeaderDelegate.h"

#include <QPainter>

QSize SectionHeaderDelegate::sizeHint(const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
    // Zero height hides rows with no text without removing them from the model.
    return QSize(option.rect.width(), index.data(m_textRole).toString().isEmpty() ? 0 : kHeight);
}

void SectionHeaderDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    const QString text = index.data(m_textRole).toString();
    if (text.isEmpty())
        return;
    painter->save();
    // darker(104) makes the alternate base 4% darker.
    painter->fillRect(option.rect, option.palette.color(QPalette::AlternateBase).darker(104));
    QFont font = option.font;
    font.setBold(true);
    painter->setFont(font);
    painter->setPen(option.palette.color(QPalette::Text));
    painter->drawText(option.rect.adjusted(10, 0, -10, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
    painter->restore();
}
