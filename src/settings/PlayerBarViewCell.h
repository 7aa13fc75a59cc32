#pragma once

#include <QColor>
#include <QMap>
#include <QRect>
#include <QVariantMap>
#include <QWidget>
#include <array>

class QLabel;

// A preview of one player-bar layout: the row number in slot 0 and the
// seven buttons of the layout in slots 1 to 7, drawn with the player bar's
// own images. A name that is no button leaves its slot empty.
class PlayerBarViewCell : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCellHeight = 50;
    static constexpr int kTickColumn = 34;

    // `cellData` is the item to preview (its value names the layout).
    explicit PlayerBarViewCell(const QVariantMap& cellData, QWidget* parent = nullptr);

    void updateCellData(const QVariantMap& cellData);
    QLabel* indexLabel() const { return m_indexLabel; }
    void setChecked(bool checked);
    // The row's background: grey at this level (0 black, 1 white).
    void setShade(double grey);
    // The list's current row: framed in the highlight colour, since the
    // cell covers the list's own drawing of it.
    void setCurrent(bool current);
    bool isChecked() const;

    // Button name -> image name, for the eleven buttons.
    static const QMap<QString, QString>& buttonImages();
    // Slot k (0 to 7) for a cell `width` wide.
    static QRect slotRect(int k, int width);

    // The names shown, slot by slot (1 to 7), as the preview has them.
    QStringList shownButtons() const { return m_shown; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeSlots();
    void updateStyle();

    QLabel* m_indexLabel = nullptr;
    QLabel* m_tick = nullptr;
    QMap<QString, QLabel*> m_allPlayerButtons;
    QStringList m_shown;
    QColor m_shade;
    bool m_current = false;
};
