#pragma once

#include "core/ItemRow.h"

#include <QPointer>
#include <QString>

class QObject;
class ViewController;

// The screens one screen library opens on behalf of another (a list opens
// an article, the article opens the settings, the home screen the radio).
// The composition root supplies the one implementation, so that no screen
// library includes another. Main thread only.
class ScreenFactory {
public:
    virtual ~ScreenFactory() = default;

    // A new article screen showing `guid` of `items` (the list it was opened
    // from, in screen order); `item` is the list's copy of the article.
    virtual ViewController* articleScreen(const QString& guid, const QString& publisher,
                                          const QString& channel, const QString& channelName,
                                          const ItemRow& item, const ItemRowList& items,
                                          QObject* parent) = 0;
    // A list showing again after opening `article`: its playback stops, and
    // it goes (later, as it may still be on its way out); `article` is cleared.
    virtual void releaseArticle(QPointer<ViewController>& article) = 0;
    // The one radio screen, made on first use and kept for the run.
    virtual ViewController* radioScreen() = 0;
};
