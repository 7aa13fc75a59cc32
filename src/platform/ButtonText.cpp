/*
 * Doubles every ampersand so that Qt shows it literally.
 */
#include "platform/ButtonText.h"

namespace ButtonText {

QString escaped(const QString& title) {
    QString text = title;
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

} // namespace ButtonText
