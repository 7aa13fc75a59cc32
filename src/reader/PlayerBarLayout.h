#pragma once

#include <QMap>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>

class GlobalVariables;

// Which seven of the player bar's eleven buttons show, in which slots. The
// order comes from "general"/"playerBar" (an option text of seven ids
// separated by ","); any other value gives the default order. An id that
// names no button leaves its slot empty.
class PlayerBarLayout {
public:
    static constexpr int kSlots = 7;
    static constexpr double kSlotTop = 33;
    static constexpr double kButtonSize = 36;

    // The eleven button ids, in the order of their table.
    static const QStringList& buttonIds();
    static bool isButtonId(const QString& id) { return buttonIds().contains(id); }
    static QStringList defaultIds();
    // The image a button shows before any press.
    static QString firstImage(const QString& id);

    // The seven ids of a setting value (text), or the default order.
    static QStringList idsFromSetting(const QVariant& value);
    // The same for the current "general"/"playerBar" setting.
    static QStringList idsFromSettings(const GlobalVariables& gVars);

    // The seven slot frames for a bar `width` wide: slot i at
    // x = width/64 + (B-36)/2 + B*i with B = width*31/224, y 33, 36 x 36.
    static std::array<QRectF, kSlots> slotFrames(double width);

    // Button id -> frame of the buttons that show; a button named twice
    // takes the later slot.
    static QMap<QString, QRectF> placements(const QStringList& ids, double width);
};
