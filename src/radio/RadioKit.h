#pragma once

#include "radio/StreamRadioPlayer.h"

#include <QString>

// Makes the kit's players. Each answers none for an address it cannot take.
class RadioKit {
public:
    // http, https, and mms in any letter case (which the player answers with
    // the MMS error code, so that the MMS player takes over).
    static StreamRadioPlayer* httpPlayer(const QString& url, StreamRadioPlayer::SinkFactory sink,
                                         QObject* parent = nullptr);
    // mms, mmsh and mmst addresses, and web addresses (tried over MMS-HTTP).
    static StreamRadioPlayer* mmsPlayer(const QString& url, StreamRadioPlayer::SinkFactory sink,
                                        QObject* parent = nullptr);
};
