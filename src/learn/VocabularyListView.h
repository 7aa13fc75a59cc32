#pragma once

#include <QListView>
#include <QStyledItemDelegate>

// The vocabulary list: section headers and word rows with a speaker at the
// start of each row. A click on the speaker, Space or the context menu's
// "Play Sound" asks for the word's sound; the Delete key and the context
// menu's "Delete" ask to delete the row, both through one signal each.
class VocabularyListView : public QListView {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 42;
    static constexpr int kHeaderHeight = 24;
    static constexpr int kSpeakerSize = 30;

    explicit VocabularyListView(QWidget* parent = nullptr);

signals:
    void playSoundRequested(int row);
    void deleteRequested(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool isWordRow(const QModelIndex& index) const;
};

// Draws a header band with its letter, or a word row: speaker, the word in
// dark blue (bold 14 over the translation, 18 alone) and the translation.
class VocabularyItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
