#pragma once

#include "core/ItemRow.h"
#include "core/dictionary/ArchiveUnpacking.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class AudioSink;
class Clock;
class GlobalVariables;
class QObject;
class QWidget;
class ViewController;

// The screens and services built on libraries the home screen does not use.
// The executable loads the module that holds them when one is first asked
// for (ScreenModulesLoader.cpp), so that start-up maps neither Qt WebEngine,
// Qt Quick, Qt Multimedia, FFmpeg nor libzip; the tests link them in instead
// (ScreenModulesLinked.cpp). Main thread only.

// Qt Multimedia and FFmpeg: the sound output and the radio; libzip: the
// dictionary and sound archives.
class MediaModule {
public:
    virtual ~MediaModule() = default;
    // The desktop's default sound output, or a silent one on the clock.
    virtual std::unique_ptr<AudioSink> deviceAudioSink(Clock& clock) = 0;
    virtual ViewController* radioScreen(GlobalVariables& gVars, QObject* parent) = 0;
    // ArchiveUnpacker::unpack, with libzip.
    virtual ArchiveUnpacking::Unpack archiveUnpacker() = 0;
};

// The web engine and Qt Quick (and the media module): the article with its
// player, videos and word look-up, and the server's web pages.
class ReaderModule {
public:
    virtual ~ReaderModule() = default;
    virtual ViewController* articleScreen(const QString& guid, const QString& publisher,
                                          const QString& channel, const QString& channelName,
                                          const ItemRow& item, const ItemRowList& items,
                                          QObject* parent,
                                          std::function<ViewController*(QObject*)> settings) = 0;
    virtual void releaseArticle(QPointer<ViewController>& article) = 0;
    virtual ViewController* aboutScreen(QObject* parent) = 0;
    // Plays word sound files; the player goes with `owner`.
    virtual std::function<void(const QString& path)> wordSoundPlayer(GlobalVariables& gVars,
                                                                     QObject* owner) = 0;
    // See ArticleWebRendering::prepareTopLevel.
    virtual void prepareTopLevel(QWidget* window) = 0;
};

namespace ScreenModules {
// Loads the module on first use; a module that cannot be loaded ends the
// application with a message naming it (a broken installation).
MediaModule& media();
ReaderModule& reader();
} // namespace ScreenModules
