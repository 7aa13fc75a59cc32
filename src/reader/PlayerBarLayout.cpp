/*
 * Turns the player bar's setting into button frames. The ids come from the setting text, or the
 * default order when the text is not usable. slotFrames divides the bar's width into seven equal
 * steps, and placements pairs each known id with the frame of its slot.
 */
#include "reader/PlayerBarLayout.h"

#include "core/GlobalVariables.h"

// The table's order matters only to callers that list every button; a slot's position comes from
// the setting or the default order.
const QStringList& PlayerBarLayout::buttonIds() {
    static const QStringList ids{"translate", "favorite", "video",   "startLoop", "endLoop", "next",
                                 "play",      "replay",   "rewind5", "rewind10",  "rewind20"};
    return ids;
}

QStringList PlayerBarLayout::defaultIds() {
    return {"translate", "video", "next", "play", "rewind5", "rewind10", "replay"};
}

QString PlayerBarLayout::firstImage(const QString& id) {
    static const QMap<QString, QString> images{{"translate", "translateChinese"},
                                               {"favorite", "playerFavorite"},
                                               {"video", "tv"},
                                               {"startLoop", "startLoop"},
                                               {"endLoop", "endLoop"},
                                               {"next", "playNext"},
                                               {"play", "play"},
                                               {"replay", "replay"},
                                               {"rewind5", "rewindFiveSeconds"},
                                               {"rewind10", "rewindTenSeconds"},
                                               {"rewind20", "rewindTwentySeconds"}};
    return images.value(id);
}

QStringList PlayerBarLayout::idsFromSetting(const QVariant& value) {
    if (value.typeId() != QMetaType::QString)
        return defaultIds();
    // Only a split into exactly seven parts is kept. An empty text splits into one empty part and
    // "a,b" into two, so both give the default order. An unknown id among seven parts is kept here
    // and skipped later by placements.
    const QStringList ids = value.toString().split(',');
    return ids.size() == kSlots ? ids : defaultIds();
}

QStringList PlayerBarLayout::idsFromSettings(const GlobalVariables& gVars) {
    return idsFromSetting(
        gVars.getSettingItemValue("general", "playerBar", QString(), SettingType::Text));
}

std::array<QRectF, PlayerBarLayout::kSlots> PlayerBarLayout::slotFrames(double width) {
    // The step is the header's B, the width of one slot. For a bar 320 wide, B is about 44.29 and
    // left is 5 + (44.29 - 36) / 2, about 9.14. Slot 6 then starts at about 274.86 and ends near
    // 310.86.
    const double step = width * 0.13839285714285715;
    const double left = width / 64 + (step - kButtonSize) / 2;
    std::array<QRectF, kSlots> frames;
    for (int i = 0; i < kSlots; ++i)
        frames[i] = QRectF(left + step * i, kSlotTop, kButtonSize, kButtonSize);
    return frames;
}

QMap<QString, QRectF> PlayerBarLayout::placements(const QStringList& ids, double width) {
    const auto frames = slotFrames(width);
    QMap<QString, QRectF> placed;
    // A later duplicate overwrites the earlier entry in the map. Fewer than seven ids simply leave
    // the last slots empty.
    for (int i = 0; i < kSlots && i < ids.size(); ++i)
        if (isButtonId(ids[i]))
            placed[ids[i]] = frames[i];
    return placed;
}
