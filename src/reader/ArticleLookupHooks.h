#pragma once

#include "reader/ArticleSocial.h"

#include <QString>
#include <functional>

class VocabularyBook;
class ViewController;

// What the article page's word popover and selection menu ask of the rest of
// the application. Each may be left empty: nothing happens then.
struct ArticleLookupHooks {
    VocabularyBook* vocabulary = nullptr; // count 0 and no writes without one
    std::function<void(const ArticleSocial::ShareRequest&)> share;
    std::function<void(const QString& word)> playSound;
    // A new dictionary page screen of the lower-cased word, which the web
    // view then shows; it keeps the screen until the article goes.
    std::function<ViewController*(const QString& word)> dictionaryPage;
    // The dictionary is not ready: offer its archive for download.
    std::function<void(const QString& downloadUrl)> offerDictionaryDownload;
    // A dictionary or sound download is running (its overlay shows).
    std::function<bool()> isDownloading;
    // A short text over the screen for `seconds`: why a change stored nothing.
    std::function<void(const QString& text, int seconds)> showHudText;
};
