/*
 * Pairs a list view with its delegate for the vocabulary model. The view turns Delete, Space, the
 * context menu and a left click inside the speaker square into signals carrying a row number, for
 * word rows only. Everything else goes to QListView. The delegate paints a header as a bold letter
 * on the alternate background, and a word row as the speaker icon followed by the word and
 * translation. Row height is fixed by the kind of row. One speaker rectangle serves both painting
 * and hit testing, so the click target matches the drawn icon.
 */
#include "learn/VocabularyListView.h"

#include "learn/VocabularyListModel.h"
#include "platform/Images.h"
#include "platform/Localization.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace {
const QColor kWordColor = QColor::fromRgbF(0.1f, 0.1f, 0.5f);
// Relative to a row's top-left corner, and translated to each row both where it is painted and
// where a click is tested.
const QRect kSpeakerRect(6, 6, VocabularyListView::kSpeakerSize, VocabularyListView::kSpeakerSize);
} // namespace

VocabularyListView::VocabularyListView(QWidget* parent) : QListView(parent) {
    setItemDelegate(new VocabularyItemDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Header rows (24) and word rows (42) differ in height, so uniform item sizes must stay off.
    setUniformItemSizes(false);
    setAccessibleName(localized("My Vocabulary"));
}

bool VocabularyListView::isWordRow(const QModelIndex& index) const {
    return index.isValid() && !index.data(VocabularyListModel::IsHeaderRole).toBool();
}

void VocabularyListView::keyPressEvent(QKeyEvent* event) {
    const QModelIndex index = currentIndex();
    // Headers and the absence of a current row fall through to QListView, which keeps its default
    // key handling there.
    if (isWordRow(index) && event->key() == Qt::Key_Delete) {
        emit deleteRequested(index.row());
        return;
    }
    if (isWordRow(index) && event->key() == Qt::Key_Space) {
        emit playSoundRequested(index.row());
        return;
    }
    QListView::keyPressEvent(event);
}

void VocabularyListView::contextMenuEvent(QContextMenuEvent* event) {
    const QModelIndex index = indexAt(event->pos());
    // No menu over a header or over empty space below the rows.
    if (!isWordRow(index))
        return;
    // Selects the row the menu acts on, so the highlighted row matches the action.
    setCurrentIndex(index);
    const int row = index.row();
    QMenu menu(this);
    // The row is captured by value. exec() blocks, so a chosen action's signal is emitted before
    // the menu closes and is destroyed.
    menu.addAction(localized("Play Sound"), this, [this, row] { emit playSoundRequested(row); });
    menu.addAction(localized("Delete"), this, [this, row] { emit deleteRequested(row); });
    menu.exec(event->globalPos());
}

void VocabularyListView::mousePressEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->pos());
    if (isWordRow(index) && event->button() == Qt::LeftButton) {
        const QRect rect = visualRect(index);
        // For a row whose visual rect starts at (0, 84), the speaker square spans (6, 90) to (35,
        // 119) in viewport coordinates, the same space as event->pos().
        if (kSpeakerRect.translated(rect.topLeft()).contains(event->pos()))
            emit playSoundRequested(index.row());
    }
    // The press still goes to QListView, so clicking the speaker also selects the row.
    QListView::mousePressEvent(event);
}

void VocabularyItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    // Font and pen changes are bracketed by save/restore, and the header branch restores before
    // its early return.
    painter->save();
    const QRect r = option.rect;
    if (index.data(VocabularyListModel::IsHeaderRole).toBool()) {
        painter->fillRect(r, option.palette.alternateBase());
        QFont font = option.font;
        font.setBold(true);
        painter->setFont(font);
        painter->setPen(option.palette.text().color());
        painter->drawText(r.adjusted(10, 0, -10, 0), Qt::AlignVCenter | Qt::AlignLeft,
                          index.data(VocabularyListModel::WordTextRole).toString());
        painter->restore();
        return;
    }
    // A light selection, as in the other lists: the word's dark blue stays legible.
    if (option.state & QStyle::State_Selected)
        painter->fillRect(r, option.palette.color(QPalette::Highlight).lighter(170));
    // The icon lands where mousePressEvent tests for the speaker click.
    Images::icon("btnSpeaker").paint(painter, kSpeakerRect.translated(r.topLeft()));
    const QString word = index.data(VocabularyListModel::WordTextRole).toString();
    const QString translation = index.data(VocabularyListModel::TranslationTextRole).toString();
    QFont wordFont = option.font;
    wordFont.setBold(true);
    // A word with no translation is drawn at 18 px in a 38 px box that may wrap. With a
    // translation it is drawn at 14 px on a single elided line.
    wordFont.setPixelSize(translation.isEmpty() ? 18 : 14);
    painter->setFont(wordFont);
    painter->setPen(kWordColor);
    // The text starts 40 px in, after the 6 px inset and the 30 px speaker, and leaves 8 px on the
    // right. A 320 px row gives 272 px of text width.
    const int textWidth = r.width() - 40 - 8;
    if (translation.isEmpty()) {
        painter->drawText(QRect(r.left() + 40, r.top() + 2, textWidth, 38),
                          Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, word);
    } else {
        const QFontMetrics wordMetrics(wordFont);
        // The word line spans top+3 to top+21 and the translation line top+22 to top+40, which
        // fits inside the 42 px row.
        painter->drawText(QRect(r.left() + 40, r.top() + 3, textWidth, 18),
                          Qt::AlignVCenter | Qt::AlignLeft,
                          wordMetrics.elidedText(word, Qt::ElideRight, textWidth));
        QFont translationFont = option.font;
        translationFont.setPixelSize(13);
        painter->setFont(translationFont);
        painter->setPen(option.palette.text().color());
        const QFontMetrics metrics(translationFont);
        painter->drawText(QRect(r.left() + 40, r.top() + 22, textWidth, 18),
                          Qt::AlignVCenter | Qt::AlignLeft,
                          metrics.elidedText(translation, Qt::ElideRight, textWidth));
    }
    painter->restore();
}

QSize VocabularyItemDelegate::sizeHint(const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const {
    const bool header = index.data(VocabularyListModel::IsHeaderRole).toBool();
    // The height depends only on the header flag, so neither the text length nor a lookup affects
    // layout.
    return {option.rect.width(),
            header ? VocabularyListView::kHeaderHeight : VocabularyListView::kRowHeight};
}
