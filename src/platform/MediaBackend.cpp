/*
 * Writes the FFmpeg choice only when the environment names no back end.
 */
#include "platform/MediaBackend.h"

#include <QByteArray>
#include <QtGlobal>

void MediaBackend::chooseBeforeUse() {
    if (!qEnvironmentVariableIsSet(kVariable))
        qputenv(kVariable, QByteArray(kBackend));
}
