/*
 * Builds the base shared by the article players. The constructor derives the cache file from the
 * guid. Each of the four setters stores its callback and also points the single delegate guard at
 * the object given. The send functions run a callback only while that last-registered object
 * exists, and they copy the function before calling it.
 */
#include "reader/AudioBase.h"

#include "core/GlobalVariables.h"
#include "core/RSSClient.h"

#include <QDir>

AudioBase::AudioBase(GlobalVariables& globals, const QString& url, const QString& guid,
                     QObject* parent)
    : QObject(parent), gVars(globals), m_url(url), m_guid(guid),
      m_filePath(cacheFilePath(globals.device().stringCachesPath, guid)) {}

AudioBase::~AudioBase() = default;

QString AudioBase::cacheFilePath(const QString& cachesPath, const QString& guid) {
    // An unsafe guid or an empty caches path gives an empty path, which the constructor stores as
    // is. For a guid that passes the check and a caches path "/c", the result is "/c/<guid>.mp3".
    if (!RSSClient::isSafeCacheName(guid) || cachesPath.isEmpty())
        return {};
    return QDir(cachesPath).filePath(guid + ".mp3");
}

void AudioBase::setDidFinishPlayingCallback(QObject* object, std::function<void()> callback) {
    // Every setter overwrites the one delegate, so the last object registered gates all four
    // callbacks. A callback set earlier for another object then runs only while this one lives.
    m_delegate = object;
    m_didFinishPlaying = std::move(callback);
}

void AudioBase::setUpdateTimeCallback(QObject* object, std::function<void(float)> callback) {
    m_delegate = object;
    m_updateTime = std::move(callback);
}

void AudioBase::setUpdateDownloadCallback(QObject* object, std::function<void(float)> callback) {
    m_delegate = object;
    m_updateDownload = std::move(callback);
}

void AudioBase::setResumeCallback(QObject* object, std::function<void()> callback) {
    m_delegate = object;
    m_resume = std::move(callback);
}

// Each send copies the function first: the callback may delete this player.
void AudioBase::sendDidFinishPlaying() {
    if (m_delegate && m_didFinishPlaying) {
        auto callback = m_didFinishPlaying;
        callback();
    }
}

void AudioBase::sendUpdateTime(float seconds) {
    if (m_delegate && m_updateTime) {
        auto callback = m_updateTime;
        callback(seconds);
    }
}

void AudioBase::sendUpdateDownload(float fraction) {
    if (m_delegate && m_updateDownload) {
        auto callback = m_updateDownload;
        callback(fraction);
    }
}

void AudioBase::sendResume() {
    if (m_delegate && m_resume) {
        auto callback = m_resume;
        callback();
    }
}
