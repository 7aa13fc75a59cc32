#pragma once

#include <QRect>
#include <QString>
#include <functional>
#include <vector>

class QWidget;

// One way a share can go: a network or the clipboard, by its share-type number.
struct ShareSheetEntry {
    int shareType = 0;
    QString title;
};

// Offers the ways a share can go, anchored on a view (at `anchorRect` in it,
// the whole view when empty), and tells which one the user chose. `chosen`
// runs at most once, on the main thread, after the sheet has closed; a sheet
// dismissed without a choice calls nothing.
class ShareSheet {
public:
    virtual ~ShareSheet() = default;
    virtual void show(QWidget* anchor, const QRect& anchorRect, const QString& title,
                      const std::vector<ShareSheetEntry>& entries,
                      std::function<void(int shareType)> chosen) = 0;
};

// A small dialog with a button for each entry and Cancel, placed under the
// anchor (or above it, or over it, where there is no room) inside the
// anchor's window.
class DialogShareSheet : public ShareSheet {
public:
    void show(QWidget* anchor, const QRect& anchorRect, const QString& title,
              const std::vector<ShareSheetEntry>& entries,
              std::function<void(int shareType)> chosen) override;
};

// Keeps what was shown; the test chooses for the user.
class RecordingShareSheet : public ShareSheet {
public:
    struct Shown {
        QWidget* anchor = nullptr;
        QRect anchorRect;
        QString title;
        std::vector<ShareSheetEntry> entries;
        std::function<void(int)> chosen;
    };
    void show(QWidget* anchor, const QRect& anchorRect, const QString& title,
              const std::vector<ShareSheetEntry>& entries,
              std::function<void(int shareType)> chosen) override;
    // Chooses `shareType` on the newest sheet; false when it offered no such entry.
    bool choose(int shareType);
    std::vector<int> offeredTypes() const;
    std::vector<Shown> shown;
};
