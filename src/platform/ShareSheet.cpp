#include "platform/ShareSheet.h"

#include "platform/Localization.h"
#include "platform/PopupPlacement.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

void DialogShareSheet::show(QWidget* anchor, const QRect& anchorRect, const QString& title,
                            const std::vector<ShareSheetEntry>& entries,
                            std::function<void(int shareType)> chosen) {
    QWidget* window = anchor ? anchor->window() : nullptr;
    auto* dialog = new QDialog(window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(title);
    dialog->setAccessibleName(title);
    auto* layout = new QVBoxLayout(dialog);
    auto* heading = new QLabel(title, dialog);
    heading->setTextFormat(Qt::PlainText);
    layout->addWidget(heading);
    auto shared = std::make_shared<std::function<void(int)>>(std::move(chosen));
    for (const ShareSheetEntry& entry : entries) {
        auto* button = new QPushButton(entry.title, dialog);
        button->setAccessibleName(entry.title);
        layout->addWidget(button);
        const int type = entry.shareType;
        QObject::connect(button, &QPushButton::clicked, dialog, [dialog, shared, type] {
            dialog->close();
            if (*shared)
                (*shared)(type);
        });
    }
    auto* cancel = new QPushButton(localized("Cancel"), dialog);
    cancel->setAccessibleName(cancel->text());
    layout->addWidget(cancel);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::close);
    // The keys go back to the window the sheet came from, also where no
    // window manager hands the focus back.
    if (window)
        QObject::connect(dialog, &QDialog::finished, window,
                         [window] { window->activateWindow(); });
    dialog->adjustSize();
    dialog->open();
    // Under its anchor where there is room, else above it, else over it;
    // inside the window in any case (an anchor may be a whole screen).
    // Placed once shown, when its frame is known.
    PopupPlacement::placeInWindow(dialog, anchor, PopupPlacement::Side::Below, anchorRect);
}

void RecordingShareSheet::show(QWidget* anchor, const QRect& anchorRect, const QString& title,
                               const std::vector<ShareSheetEntry>& entries,
                               std::function<void(int shareType)> chosen) {
    shown.push_back({anchor, anchorRect, title, entries, std::move(chosen)});
}

bool RecordingShareSheet::choose(int shareType) {
    if (shown.empty())
        return false;
    // A copy: the choice may show another sheet and grow `shown`.
    const Shown sheet = shown.back();
    for (const ShareSheetEntry& entry : sheet.entries) {
        if (entry.shareType == shareType) {
            if (sheet.chosen)
                sheet.chosen(shareType);
            return true;
        }
    }
    return false;
}

std::vector<int> RecordingShareSheet::offeredTypes() const {
    std::vector<int> types;
    if (!shown.empty())
        for (const ShareSheetEntry& entry : shown.back().entries)
            types.push_back(entry.shareType);
    return types;
}
