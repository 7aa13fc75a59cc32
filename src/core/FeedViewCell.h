#pragma once

#include "core/FeedCellContents.h"

#include <QColor>
#include <QRect>
#include <QStyledItemDelegate>

class ThumbnailLoader;

// The one row view of the library lists: a square thumbnail on the left, a
// title and a detail line, on the right the download badge (tick, cross,
// waiting mark, progress bar) or a disclosure arrow, and a small video mark
// on item thumbnails. It draws the FeedCellContents that the list's model
// hands out under its CellRole; it decides nothing itself.
class FeedViewCell : public QStyledItemDelegate {
    Q_OBJECT
public:
    FeedViewCell(ThumbnailLoader& thumbnails, int cellRole, bool tablet, QObject* parent = nullptr);

    void setRowHeight(int height) { m_height = height; }
    int rowHeight() const { return m_height; }
    int cellRole() const { return m_cellRole; }
    bool isTablet() const { return m_tablet; }
    // Background of the rows with an odd index; even rows stay clear.
    void setOddRowColor(const QColor& color) { m_oddRow = color; }

    // Frames of the parts for a row of height `h`, relative to the row.
    struct Layout {
        QRect thumbnail, title, detail, download, tick, progress, videoIcon, disclosure;
        QRect deleteControl; // the "Delete" button of the editing mode
    };
    static Layout layoutFor(int cellType, int h, int width, bool tablet);
    // `text` elided to `width` pixels, measuring only a prefix that can
    // fill them: a text of megabytes costs no more than a line.
    static QString elided(const QFontMetrics& metrics, const QString& text, int width);
    // A title as it fits `lines` lines of `width` pixels, word-wrapped; what
    // does not fit ends in an ellipsis instead of being cut off. The lines
    // are joined with line breaks.
    static QString titleText(const QFontMetrics& metrics, const QString& text, int width,
                             int lines);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    ThumbnailLoader& m_thumbnails;
    int m_cellRole;
    bool m_tablet;
    int m_height = 60;
    QColor m_oddRow = Qt::transparent;
};
