/*
 * Builds the address a new player requests from a stored audio address, drawing the numbers from
 * an injected source that tests can replace.
 */
#include "reader/ArticleAudioAddress.h"

#include <QRandomGenerator>
#include <QStringList>

QString ArticleAudioAddress::forAudio(const QString& audio, const RandomSource& random) {
    const QStringList parts = audio.split('_');
    if (parts.size() != 2 || !random)
        return audio;
    const quint32 first = random();
    const quint32 second = random();
    // Example: draws of 5 and then 7 turn "a/b_x" into "a/b_57.mp3".
    return parts[0] + "_" + QString::number(first) + QString::number(second) + ".mp3";
}

ArticleAudioAddress::RandomSource ArticleAudioAddress::systemRandom() {
    return [] { return QRandomGenerator::global()->generate(); };
}
