#pragma once

#include "core/dictionary/DictionarySetup.h"
#include "platform/ViewController.h"
#include "reader/ArticleLookupHooks.h"
#include "reader/ArticleNavigationPolicy.h"
#include "reader/BridgeRequest.h"
#include "reader/DictionaryPagePopover.h"

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QUrl>
#include <QWebEngineView>
#include <functional>
#include <optional>
#include <vector>

class ArticleDictionary;
class ArticleSchemeHandler;
class ArticleWebPage;
class Clock;
class QKeyEvent;
class QMenu;
class QWebEngineLoadingInfo;
class QWebEngineProfile;
class Timer;
class WordPopover;

// The web view of the article screen. Pages live under the "qlcache" scheme
// (ArticleSchemes) in an off-the-record profile of their own, with no file
// access: the filled page is served from memory, pictures from the cache
// folder and resources from the bundle. The page calls the application only
// through "jsbridge" navigations of the main frame; these are parsed into a
// BridgeRequest, handed to the bridge handler (queued, on the main thread)
// and always vetoed, so the page stays as it is. ArticleNavigationPolicy
// decides every navigation: the main frame shows only our article page, a
// web address goes to the link handler only right after the user's click,
// and calls that leave the application need that click too.
//
// A page's own successful load runs "initArticlePage();"; no other load
// (a vetoed bridge call) does. A double click
// outside the text (and F11) goes to the double-tap callback; the end of a
// wheel scroll or of a drag that scrolled the page runs "onEndDragging()".
//
// Word lookup: with a dictionary (setUpDictionary), a selection made by a
// double click or a drag of at most 50 UTF-16 units and three parts opens
// the word popover over the article screen instead of a menu; the selection's
// context menu offers only copy, "Vocabulary" and "Share", and only without a
// dictionary. A press in the page, a scroll and copying hide the popover.
// The right button, the Menu key and Shift+F10 ask for the same lookup: the
// popover where the dictionary takes the selection, else the menu. Caret
// browsing (F7) lets the keys move a caret and select; from the keys the
// popover takes the focus, Tab goes round its buttons and Escape gives the
// focus back to the page.
class ArticleWebView : public QWebEngineView {
    Q_OBJECT
public:
    // Answers whether the application knows the call; the page is not told.
    using BridgeHandler = std::function<bool(const BridgeRequest&)>;
    static constexpr int kEvaluateTimeoutMs = 1000;
    // A wheel scroll counts as ended after this pause.
    static constexpr int kWheelEndMs = 250;
    // The page is asked for the selection a double click made as soon as it
    // has counted the click, and at the latest this long after it.
    static constexpr int kSelectionSettleMs = 100;

    ArticleWebView(Clock& clock, const QString& cachesPath, const QString& resourcesPath,
                   QWidget* parent = nullptr);
    ~ArticleWebView() override;

    // Shows `html` as the page of the article `guid`, at an address in the
    // cache folder so that relative picture names resolve to cached pictures.
    void loadArticleHtml(const QString& html, const QString& guid);
    // The address of the page last given to loadArticleHtml(), and the
    // article it was given for.
    QUrl pageAddress() const { return m_pageUrl; }
    QString pageGuid() const { return m_pageGuid; }
    bool isPageLoading() const { return m_pageLoading; }

    // Runs a script in the page without reading its answer. While the page
    // loads, scripts wait and run in order after its start-up.
    void runScript(const QString& script);
    // Runs a script and waits for its answer as text, in a nested event loop
    // that takes no user input, for at most `timeoutMs`. Empty when no page
    // is shown yet, on time-out, or when called while already waiting.
    QString evaluateScript(const QString& script, int timeoutMs = kEvaluateTimeoutMs);

    // Before play starts and after the translation is switched: the page
    // goes to the current paragraph again at the next position update.
    void setForceGoto();
    // The playing position: "updateCurrentTime" runs in the page only when
    // the position reaches another paragraph than the one last shown (or
    // after setForceGoto()), since every script run draws the page again.
    // Until the page told its paragraphs, every position is sent.
    void showPlayingTime(float seconds);

    void setBridgeHandler(BridgeHandler handler) { m_bridgeHandler = std::move(handler); }
    // Takes a web address that the page's main frame was sent to right after
    // the user's click (a link): the page itself stays (ArticleNavigationPolicy).
    void setLinkHandler(std::function<void(const QUrl&)> handler) {
        m_linkHandler = std::move(handler);
    }
    void setDoubleTapCallBack(std::function<void()> callBack) {
        m_doubleTapCallBack = std::move(callBack);
    }

    void setLookupHooks(ArticleLookupHooks hooks) { m_hooks = std::move(hooks); }
    // The phone idiom shows the dictionary page sliding up over the page;
    // the tablet idiom in a popover at the selection.
    void setPhoneIdiom(bool phone) { m_phoneIdiom = phone; }
    static constexpr int kSlideUpMs = 600;

    // Maps the translation language and, with the built-in dictionary on,
    // finds the dictionary (copied into the data folder when missing).
    void setUpDictionary(const DictionarySetup& setup);
    ArticleDictionary* dictionary() const { return m_dictionary; }
    bool hasDictionary() const;

    // The edit-menu filter: yes, no, or nothing for the engine's answer. With
    // a dictionary, "showDictionary:" opens the popover at once for a short
    // selection, and "copy:" hides it.
    std::optional<bool> canPerformAction(const QString& action);
    // The selection's menu: copy, "Vocabulary" and "Share" where the filter
    // allows them; nothing when no entry is left or nothing is selected.
    QMenu* createSelectionMenu(QWidget* parent);
    // The lookup of the selection: the popover where the filter opens it,
    // else the selection's menu at `globalPos` (from the keys: below the
    // selection, with its first entry active). From the keys the popover
    // takes the focus, and a caret alone selects its word first.
    void openSelectionLookup(bool fromKeys, QPoint globalPos = QPoint());

    // Caret browsing: a caret in the page that the arrow keys (with Ctrl by
    // words, Shift selecting), Home and End move; while the page has the
    // focus those keys are its own, not the player's. Kept across pages.
    void setCaretBrowsing(bool on);
    bool caretBrowsing() const { return m_caretBrowsing; }

    // The popover for the current selection, or hidden when it shows.
    void showDictionary();
    void dismissPopover();
    // What lies over the page, topmost first: the dictionary page (its
    // popover on a tablet, the page slid up on a phone), then the word
    // popover; Escape closes it before it may leave the article.
    QWidget* topmostOverlay() const;
    void closeTopmostOverlay();
    // The popover follows its word as the page scrolls, and closes once the
    // word has left the page's view.
    void followPageScroll(const QPointF& position);
    WordPopover* popoverView() const;
    QPointF lastPoint() const { return m_lastPoint; }
    void updateDictionaryView();
    void onAddVocabularyPressed();
    void addToVocabulary() { onAddVocabularyPressed(); }
    void onTranslationPressed();
    // The latest dictionary page screen and, on a tablet, its popover.
    ViewController* dictionaryViewController() const { return m_dictionaryViewController; }
    DictionaryPagePopover* popTranslation() const { return m_popTranslation; }
    void onPlaySoundPressed();
    void shareToFriends();
    QString selectedText();
    // Asks the page where its share icon is; `done` gets the part of it in
    // the view, or nothing (no page, no icon, out of sight). It is called on
    // the main thread once the page answers, never for a view gone meanwhile.
    void askShareImageRect(std::function<void(std::optional<QRect>)> done);

    // The article's share data, set by the article screen.
    QString stringTitle;
    QString stringLinkUrl;
    QString stringImageUrl;
    QString stringImagePath;
    QString stringGuid;

signals:
    // The page's own load finished and its start-up script was started.
    void articlePageLoaded();

protected:
    bool event(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool acceptNavigation(const QUrl& url, bool isMainFrame);
    void onMouseReleased(bool doubleClick);
    // Asks the page whether it has taken the latest double click in; the
    // selection is looked at once it has (or at the settling time).
    void askForDoubleClick();
    void onDoubleClickSettled();
    void createPopover();
    void onLoadingChanged(const QWebEngineLoadingInfo& info);
    // The latest page's own load ended: its start-up and waiting scripts run.
    void onPageLoadEnded(bool succeeded);
    // Asks the page whether the latest load is complete, again every
    // kCompleteCheckMs while it is not, at most `checksLeft` more times.
    void checkPageComplete(int checksLeft);
    static constexpr int kCompleteChecks = 100;
    static constexpr int kPageLoadRetries = 2;
    static constexpr int kCompleteCheckMs = 50;
    void watchRenderWidget();
    void endDragging();
    // A key the page takes while caret browsing, not the window's shortcut.
    bool isCaretKey(const QKeyEvent& key) const;
    static bool isLookupKey(const QKeyEvent& key);
    // The selection's x, y, width and height in the view, as the page tells.
    std::optional<QRect> selectionRect();
    // A page function's "x,y,w,h" answer.
    static std::optional<QRect> rectAnswer(const QString& answer);
    // Why nothing was stored or looked up, over the screen for a moment.
    void tell(const QString& text);
    static constexpr int kTellSeconds = 2;

    QWebEngineProfile* m_profile = nullptr;
    ArticleSchemeHandler* m_handler = nullptr;
    ArticleWebPage* m_page = nullptr;
    Timer* m_wheelTimer = nullptr;
    Timer* m_doubleClickTimer = nullptr;
    QPointer<QWidget> m_renderWidget;

    BridgeHandler m_bridgeHandler;
    std::function<void(const QUrl&)> m_linkHandler;
    std::function<void()> m_doubleTapCallBack;
    Clock& m_clock;
    ArticleNavigationPolicy m_policy;

    QUrl m_pageUrl;
    QString m_pageGuid;
    quint64 m_loadSerial = 0;
    int m_pageLoadRetries = 0;
    bool m_pageLoading = false;
    QStringList m_pendingScripts;
    bool m_evaluating = false;
    // The page's paragraph starts once it told them, and the paragraph
    // (from 1, 0 before the first) last sent to it, -1 for none.
    std::optional<std::vector<double>> m_sectionStarts;
    int m_shownSection = -1;

    bool m_mousePressed = false;
    bool m_doubleClicked = false;
    bool m_selectionCheckPending = false;
    int m_doubleClicksSent = 0; // to the page shown now
    bool m_doubleClickPending = false;
    QPointF m_scrollAtPress;
    QPointF m_pressPosition;

    ArticleDictionary* m_dictionary = nullptr;
    ArticleLookupHooks m_hooks;
    QPointer<WordPopover> m_popoverView;
    QPointF m_lastPoint;
    // The page's scroll position when the popover was put at m_lastPoint: a
    // page that scrolls on (following the recording) carries the word away.
    QPointF m_scrollAtPopover;
    bool m_phoneIdiom = false;
    bool m_caretBrowsing = false;
    QPointer<ViewController> m_dictionaryViewController;
    QPointer<DictionaryPagePopover> m_popTranslation;
};
