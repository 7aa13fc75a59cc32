#pragma once

#include <QListWidget>
#include <optional>

// The list of a pick-one editor. Its selection is the chosen row and nothing
// else: the keyboard moves its own row (framed) without selecting, and every
// way of pressing a row -- a click, Return, Enter, Space, or a screen
// reader's action on the row, which selects it -- reports rowPressed(). The
// editor then stores the choice and shows it with showChosen().
class SettingOptionList : public QListWidget {
    Q_OBJECT
public:
    explicit SettingOptionList(QWidget* parent = nullptr);

    // Selects `row` (none: no row) without reporting a press.
    void showChosen(std::optional<int> row);
    void keyboardSearch(const QString& search) override;

signals:
    void rowPressed(int row);

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void selectionMoved(const QItemSelection& selected);

    std::optional<int> m_chosen;
    bool m_showing = false;
};
