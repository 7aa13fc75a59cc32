#pragma once

#include <QString>
#include <functional>

// The address a new player of an article requests. A stored address of the
// form "<path>_<variant>" (exactly one "_") is asked for as
// "<path>_<r1><r2>.mp3" with two fresh unsigned 32-bit random numbers, so
// that no cache between us and the server answers with an old copy; any other
// address is requested as stored.
class ArticleAudioAddress {
public:
    using RandomSource = std::function<quint32()>;

    static QString forAudio(const QString& audio, const RandomSource& random);
    // The process's random generator.
    static RandomSource systemRandom();
};
