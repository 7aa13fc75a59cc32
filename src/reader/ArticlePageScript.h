#pragma once

#include <QString>

// The script texts the application runs in the article page. The page
// provides the functions initArticlePage, showLoadingMessage,
// updateCurrentTime, getCurrentTime, setScrollSpeed, seek, hideTranslation,
// getRectForSelectedText, getRectForShareImage, onEndDragging, setCaretBrowsing,
// selectWordAtCaret
// and the variables displayTranslation,
// autoScroll, smoothScroll, offsetScroll, systemVersion, clientVersion,
// lastSection, forceGoto, doubleClickInterval, doubleClicksTaken. Numbers are written with "."
// whatever the locale.
class ArticlePageScript {
public:
    static constexpr const char* kNetworkError = "Load article item failed!<br />Network Error";
    // The page came but could not be kept: the data folder is read-only or full.
    static constexpr const char* kLibraryNotWritable =
        "Load article item failed!<br />The library cannot be written";
    static constexpr const char* kEmptyContent =
        "Load article item failed!<br />Empty article content!";

    static QString initArticlePage() { return "initArticlePage();"; }
    // `message` becomes a script string literal, so any text is safe here.
    static QString showLoadingMessage(const QString& message);
    static QString updateCurrentTime(double seconds);
    // After the page turned between tall and wide: the page goes to the
    // paragraph again.
    static QString updateCurrentTimeAfterRotation(double seconds);
    // Answer: the page's position in seconds, as a number.
    static QString getCurrentTime() { return "getCurrentTime()"; }
    // Answer: the start of each followed paragraph in seconds, joined by ",".
    static QString getSectionStarts() { return "getSectionStarts()"; }
    static QString setScrollSpeed(int speed);
    static QString seek(double seconds);
    static QString displayTranslation(bool on);
    static QString forceGoto() { return "lastSection = 0;forceGoto = true"; }
    // Answer: the selection's x, y, width and height joined by ",".
    static QString getRectForSelectedText() { return "getRectForSelectedText();"; }
    // Answer: the share icon's x, y, width and height joined by ",", or "".
    static QString getRectForShareImage() { return "getRectForShareImage();"; }
    static QString selectedText() { return "window.getSelection().toString()"; }
    // Answer: the page's address once its load is complete, else "".
    static QString completeAddress() {
        return "document.readyState === 'complete' ? location.href : ''";
    }
    static QString onEndDragging() { return "onEndDragging()"; }
    static QString setCaretBrowsing(bool on) {
        return QString("typeof setCaretBrowsing === 'function' && setCaretBrowsing(%1)")
            .arg(on ? "true" : "false");
    }
    // With only a caret, selects the word at it. Answer: the selection.
    static QString selectWordAtCaret() {
        return "typeof selectWordAtCaret === 'function' ? selectWordAtCaret() : "
               "window.getSelection().toString()";
    }
    // Answer: how many double clicks the page has taken in, -1 for a page
    // without the script.
    static QString doubleClicksTaken() {
        return "typeof doubleClicksTaken === 'number' ? doubleClicksTaken : -1";
    }
    // A single click on a paragraph waits this long for a second click.
    static QString setDoubleClickInterval(int ms) {
        return QString("doubleClickInterval = %1;").arg(ms);
    }

    // `text` as a single-quoted script string literal: quotes, backslashes,
    // line breaks, control characters and "</" are escaped.
    static QString stringLiteral(const QString& text);
};
