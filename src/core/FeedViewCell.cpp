/*
 * Paints one library list row from the FeedCellContents its model returns, placing each part in
 * frames from layoutFor. Before fitting text, paint shrinks the title frame away from the download
 * badge and the delete button, and the detail frame away from the delete button, so text never
 * runs under them. elided caps how much text the font metrics measure. titleText uses it to wrap a
 * title into word-broken lines, with only the last line elided. Every row gets the fixed height
 * set by setRowHeight.
 */
#include "core/FeedViewCell.h"

#include "core/ThumbnailLoader.h"
#include "platform/Images.h"
#include "platform/Localization.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionProgressBar>

FeedViewCell::FeedViewCell(ThumbnailLoader& thumbnails, int cellRole, bool tablet, QObject* parent)
    : QStyledItemDelegate(parent), m_thumbnails(thumbnails), m_cellRole(cellRole),
      m_tablet(tablet) {}

FeedViewCell::Layout FeedViewCell::layoutFor(int cellType, int h, int width, bool tablet) {
    Layout l;
    l.thumbnail = QRect(0, 0, h, h);
    const int right = width - 24; // room for the disclosure arrow
    if (cellType == 0) {
        // Channel rows have a single larger title line a tenth of the height down, with the detail
        // 26 px below it; for h 60, the title is at y 6 and the detail at y 32.
        l.title = QRect(h + 15, int(0.1 * h), right - h - 15, 28);
        l.detail = QRect(h + 15, int(0.1 * h) + 26, right - h - 15, 16);
    } else {
        // Item titles leave half a row height free at their right end, and tablets move both lines
        // down.
        l.title = QRect(h + 10, tablet ? 3 : 0, right - h - 10 - h / 2, 36);
        l.detail = QRect(h + 10, tablet ? 42 : 37, right - h - 10, 14);
    }
    // The badge side is two thirds of the row height. For h 60, a is 40, the badge sits 10 px
    // down, the tick fills its top-right quarter 26 px in, and the bar lies 8 px above the badge's
    // bottom.
    const int a = int(h / 1.5);
    l.download = QRect(width - a - (tablet ? 20 : 5), a / 4, a, a);
    l.tick = QRect(l.download.x() + int(a / 1.5), l.download.y(), a / 2, a / 2);
    l.progress = QRect(l.download.x(), l.download.y() + a - 8, a + 2, 6);
    l.videoIcon = QRect(h - 20, h - 20, 20, 20);
    l.disclosure = QRect(width - 20, 0, 16, h);
    l.deleteControl = QRect(width - 84, (h - 30) / 2, 76, 30);
    return l;
}

QString FeedViewCell::elided(const QFontMetrics& metrics, const QString& text, int width) {
    // Every character that shows takes a pixel at least; some (marks,
    // joiners) take none, hence the margin.
    const qsizetype showable = qsizetype(std::max(width, 0)) * 4 + 16;
    // With width 100, a text of up to 416 characters is measured whole; a longer one is first cut
    // to 416.
    if (text.size() <= showable)
        return metrics.elidedText(text, Qt::ElideRight, width);
    qsizetype end = showable;
    // A cut inside a surrogate pair would split a character, so the cut steps back one.
    if (text.at(end - 1).isHighSurrogate())
        --end;
    // The mark keeps the cut visible even when the prefix fits.
    return metrics.elidedText(text.left(end) + QChar(0x2026), Qt::ElideRight, width);
}

QString FeedViewCell::titleText(const QFontMetrics& metrics, const QString& text, int width,
                                int lines) {
    // The text is first elided to one width more than all the lines together, which bounds the
    // word scan below.
    QString rest = elided(metrics, text, std::max(width, 0) * std::max(lines, 1) + width);
    QStringList shown;
    // Every line but the last is filled greedily. The loop stops early when the rest fits one line
    // or starts with a word too wide for it.
    while (lines-- > 1 && !rest.isEmpty()) {
        // The words of one line: break at the last blank that still fits.
        qsizetype end = 0;
        // i runs up to rest.size() inclusive so that the end of the text counts as a break too.
        for (qsizetype i = 0; i <= rest.size(); ++i) {
            if (i < rest.size() && !rest[i].isSpace())
                continue;
            if (metrics.horizontalAdvance(rest.left(i)) > width)
                break;
            end = i;
            if (i == rest.size())
                break;
        }
        // The whole rest fits, so it becomes the last line rather than being split.
        if (end == rest.size())
            break;
        if (end == 0) // one word wider than the line: it goes on the last line
            break;
        shown << rest.left(end);
        // Trimming drops the blank at the break, so the next line starts with a word.
        rest = rest.mid(end).trimmed();
    }
    shown << elided(metrics, rest, width);
    return shown.join('\n');
}

QSize FeedViewCell::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return QSize(option.rect.width(), m_height);
}

void FeedViewCell::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
    const auto cell = index.data(m_cellRole).value<FeedCellContents>();
    const QRect r = option.rect;
    painter->save();
    painter->translate(r.topLeft());
    const QRect row(0, 0, r.width(), r.height());
    if (option.state & QStyle::State_Selected)
        painter->fillRect(row, option.palette.color(QPalette::Highlight).lighter(170));
    else if (index.row() % 2 == 1)
        painter->fillRect(row, m_oddRow);
    const Layout l = layoutFor(cell.cellType, r.height(), r.width(), m_tablet);

    const ThumbnailLoader::Thumbnail thumb =
        m_thumbnails.thumbnail(cell.imageUrl, cell.defaultImage);
    // A null image draws no thumbnail; opacity goes back to 1 so the rest of the row draws opaque.
    if (!thumb.image.isNull()) {
        painter->setOpacity(thumb.opacity);
        painter->drawImage(l.thumbnail, thumb.image);
        painter->setOpacity(1.0);
    }
    if (cell.cellType != 0 && cell.videoIcon)
        Images::icon("videoIcon.png").paint(painter, l.videoIcon);

    QFont titleFont = option.font;
    titleFont.setBold(true);
    titleFont.setPixelSize(cell.cellType == 0 ? 18 : 15);
    painter->setFont(titleFont);
    painter->setPen(option.palette.color(QPalette::Text));
    const int titleFlags = Qt::AlignLeft | Qt::AlignVCenter |
                           (cell.cellType == 0 ? Qt::TextSingleLine : Qt::TextWordWrap);
    QRect titleRect = l.title;
    if (cell.showDownload)
        titleRect.setRight(qMin(titleRect.right(), l.download.left() - 4));
    if (cell.deleteControl)
        titleRect.setRight(qMin(titleRect.right(), l.deleteControl.left() - 4));
    painter->drawText(titleRect, titleFlags,
                      titleText(painter->fontMetrics(), cell.title, titleRect.width(),
                                cell.cellType == 0 ? 1 : 2));
    QFont detailFont = option.font;
    detailFont.setPixelSize(12);
    painter->setFont(detailFont);
    painter->setPen(QColor::fromRgbF(0.1f, 0.1f, 0.5f));
    QRect detailRect = l.detail;
    if (cell.deleteControl)
        detailRect.setRight(qMin(detailRect.right(), l.deleteControl.left() - 4));
    painter->drawText(detailRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      elided(painter->fontMetrics(), cell.detail, detailRect.width()));

    if (cell.deleteControl) {
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(220, 40, 40));
        painter->drawRoundedRect(l.deleteControl, 5, 5);
        QFont label = option.font;
        label.setBold(true);
        label.setPixelSize(14);
        painter->setFont(label);
        painter->setPen(Qt::white);
        painter->drawText(l.deleteControl, Qt::AlignCenter, localized("Delete"));
    }

    if (cell.showDownload) {
        Images::icon("downloadFile2.png").paint(painter, l.download);
        if (cell.tick)
            Images::icon("tick.png").paint(painter, l.tick);
        if (cell.cross)
            Images::icon("cross.png").paint(painter, l.tick);
        if (cell.wait)
            Images::icon("wait_add.png").paint(painter, l.tick);
        if (cell.progressVisible) {
            QStyleOptionProgressBar bar;
            bar.rect = l.progress;
            bar.minimum = 0;
            // Equal bounds draw the busy bar of a length that is not known.
            bar.maximum = cell.progressIndeterminate ? 0 : 1000;
            // The fraction is clamped to 0..1 and scaled to 1000 steps.
            bar.progress = int(qBound(0.0, cell.progress, 1.0) * 1000);
            bar.state = QStyle::State_Enabled | QStyle::State_Horizontal;
            QApplication::style()->drawControl(QStyle::CE_ProgressBar, &bar, painter);
        }
    } else if (cell.checkmark) {
        // The tick of a pick-one list takes the arrow's place, drawn in a 16-pixel-high band
        // centered in the disclosure frame.
        Images::icon("tick.png")
            .paint(painter, l.disclosure.adjusted(0, l.disclosure.height() / 2 - 8, 0,
                                                  -(l.disclosure.height() / 2 - 8)));
    } else if (cell.disclosure && !cell.deleteControl) {
        painter->setPen(option.palette.color(QPalette::Mid));
        QFont arrow = option.font;
        arrow.setPixelSize(20);
        painter->setFont(arrow);
        painter->drawText(l.disclosure, Qt::AlignCenter, QStringLiteral("\u203A"));
    }
    painter->restore();
}
