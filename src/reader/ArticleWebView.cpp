#include "reader/ArticleWebView.h"

#include "core/CacheFiles.h"
#include "core/VocabularyBook.h"
#include "platform/Clock.h"
#include "platform/EscapeCloser.h"
#include "platform/ImageButton.h"
#include "platform/KeyShortcuts.h"
#include "platform/Localization.h"
#include "platform/ScreenMenu.h"
#include "platform/Timer.h"
#include "platform/ViewController.h"
#include "reader/ArticleDictionary.h"
#include "reader/ArticlePageScript.h"
#include "reader/ArticleSchemeHandler.h"
#include "reader/ArticleSchemes.h"
#include "reader/ArticleWebPage.h"
#include "reader/DictionaryPagePopover.h"
#include "reader/WordPopover.h"

#include <QApplication>
#include <QChildEvent>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QTimer>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWheelEvent>
#include <memory>
#include <utility>

ArticleWebView::ArticleWebView(Clock& clock, const QString& cachesPath,
                               const QString& resourcesPath, QWidget* parent)
    : QWebEngineView(parent), m_clock(clock) {
    m_profile = new QWebEngineProfile(this); // off the record: nothing written to disk
    m_handler = new ArticleSchemeHandler(cachesPath, resourcesPath, this);
    m_profile->installUrlSchemeHandler(ArticleSchemes::kLocalScheme, m_handler);
    // Without a handler the engine never offers a bridge navigation to the
    // page; the handler refuses what reaches it (a picture, say).
    m_profile->installUrlSchemeHandler(ArticleSchemes::kBridgeScheme, m_handler);

    QWebEngineSettings* settings = m_profile->settings();
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);

    m_page = new ArticleWebPage(m_profile, this);
    m_page->setNavigationFilter(
        [this](const QUrl& url, bool isMainFrame) { return acceptNavigation(url, isMainFrame); });
    connect(m_page, &QWebEnginePage::loadingChanged, this, &ArticleWebView::onLoadingChanged);
    connect(m_page, &QWebEnginePage::urlChanged, this, [this](const QUrl& url) {
        if (url == m_pageUrl)
            checkPageComplete(kCompleteChecks);
    });
    connect(m_page, &QWebEnginePage::scrollPositionChanged, this,
            &ArticleWebView::followPageScroll);
    setPage(m_page);

    m_wheelTimer = new Timer(clock, this);
    m_wheelTimer->setSingleShot(true);
    m_wheelTimer->setInterval(kWheelEndMs);
    connect(m_wheelTimer, &Timer::timeout, this, &ArticleWebView::endDragging);
    m_doubleClickTimer = new Timer(clock, this);
    m_doubleClickTimer->setSingleShot(true);
    m_doubleClickTimer->setInterval(kSelectionSettleMs);
    connect(m_doubleClickTimer, &Timer::timeout, this, &ArticleWebView::onDoubleClickSettled);

    setAccessibleName(tr("Article"));
    watchRenderWidget();

    // The same as a double click outside the text, for those who would rather
    // not click; like the article's other keys, from wherever the focus is
    // on the screen (the player bar holds it when the article opens).
    KeyShortcuts::add(this, {QKeySequence(Qt::Key_F11)}, [this] {
        if (m_doubleTapCallBack)
            m_doubleTapCallBack();
    });
    // The page takes these itself while it has the focus (see eventFilter).
    KeyShortcuts::add(this, {QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)},
                      [this] { openSelectionLookup(true); });
    new EscapeCloser(
        this, [this] { return topmostOverlay() != nullptr; }, [this] { closeTopmostOverlay(); });
    KeyShortcuts::offer(
        this, this, [] { return localized("Caret Browsing"); }, {QKeySequence(Qt::Key_F7)},
        [this] { setCaretBrowsing(!m_caretBrowsing); });
}

ArticleWebView::~ArticleWebView() {
    // The page must go before its profile.
    delete m_page;
    m_page = nullptr;
}

void ArticleWebView::loadArticleHtml(const QString& html, const QString& guid) {
    QString pageName = CacheFiles::pageName(guid);
    if (pageName.isEmpty())
        pageName = "article.html"; // a guid that could leave the cache folder
    m_handler->setPage(pageName, html.toUtf8());
    m_pageGuid = guid;
    // A new address for every load, so that the answers of an earlier load of
    // the same article cannot be taken for this one. The query does not
    // change what relative names resolve to.
    m_pageUrl = ArticleSchemes::cacheAddress(pageName);
    m_pageUrl.setQuery("load=" + QString::number(++m_loadSerial));
    m_policy.setPageAddress(m_pageUrl);
    m_pageLoading = true;
    m_pageLoadRetries = 0;
    m_pendingScripts.clear();
    m_doubleClicksSent = 0;
    m_doubleClickPending = false;
    m_doubleClickTimer->stop();
    m_sectionStarts.reset();
    m_shownSection = -1;
    load(m_pageUrl);
}

void ArticleWebView::onLoadingChanged(const QWebEngineLoadingInfo& info) {
    if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus)
        return;
    if (info.url() == m_pageUrl) {
        const bool succeeded = info.status() == QWebEngineLoadingInfo::LoadSucceededStatus;
        if (!succeeded)
            qCWarning(articlePageLog).noquote()
                << "The article page did not load:" << info.status() << info.errorDomain()
                << info.errorString() << info.errorCode();
        // The page comes from memory and nothing of ours stops it, yet a
        // loaded engine has been seen to end it unfinished: ask again.
        if (!succeeded && m_pageLoading && m_pageLoadRetries < kPageLoadRetries) {
            ++m_pageLoadRetries;
            load(m_pageUrl);
            return;
        }
        if (m_pageLoading)
            onPageLoadEnded(succeeded);
        return;
    }
    if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus)
        checkPageComplete(kCompleteChecks);
}

// A load asked for while the engine was still on the one before it (the
// loading page, then the fetched article) may be reported under the earlier
// address or not at all: the page itself tells when it is the latest and
// complete.
void ArticleWebView::checkPageComplete(int checksLeft) {
    if (!m_pageLoading)
        return;
    QPointer<ArticleWebView> self(this);
    const QUrl expected = m_pageUrl;
    m_page->runJavaScript(ArticlePageScript::completeAddress(),
                          [self, expected, checksLeft](const QVariant& v) {
                              if (!self || !self->m_pageLoading || self->m_pageUrl != expected)
                                  return;
                              if (QUrl(v.toString()) == expected)
                                  self->onPageLoadEnded(true);
                              else if (checksLeft > 0)
                                  QTimer::singleShot(kCompleteCheckMs, self, [self, checksLeft] {
                                      if (self)
                                          self->checkPageComplete(checksLeft - 1);
                                  });
                          });
}

void ArticleWebView::onPageLoadEnded(bool succeeded) {
    m_pageLoading = false;
    if (!succeeded) {
        m_pendingScripts.clear();
        return;
    }
    watchRenderWidget();
    m_page->runJavaScript(ArticlePageScript::initArticlePage());
    m_page->runJavaScript(
        ArticlePageScript::setDoubleClickInterval(QApplication::doubleClickInterval()));
    if (m_caretBrowsing)
        m_page->runJavaScript(ArticlePageScript::setCaretBrowsing(true));
    const QStringList scripts = std::exchange(m_pendingScripts, {});
    for (const QString& script : scripts)
        m_page->runJavaScript(script);
    QPointer<ArticleWebView> self(this);
    const quint64 serial = m_loadSerial;
    m_page->runJavaScript(ArticlePageScript::getSectionStarts(), [self, serial](const QVariant& v) {
        if (!self || serial != self->m_loadSerial)
            return;
        std::vector<double> starts;
        for (const QString& part : v.toString().split(',', Qt::SkipEmptyParts)) {
            bool number = false;
            const double start = part.toDouble(&number);
            if (number)
                starts.push_back(start);
        }
        self->m_sectionStarts = std::move(starts);
    });
    emit articlePageLoaded();
}

bool ArticleWebView::acceptNavigation(const QUrl& url, bool isMainFrame) {
    const qint64 now = m_clock.currentMSecsSinceEpoch();
    switch (m_policy.decide(url, isMainFrame, m_page->url())) {
    case ArticleNavigationPolicy::Decision::Load:
        return true;
    case ArticleNavigationPolicy::Decision::Refuse:
        return false;
    case ArticleNavigationPolicy::Decision::OpenInBrowser:
        // Handled after the navigation decision, like a bridge call.
        if (m_linkHandler && m_policy.takeUserGesture(now))
            QTimer::singleShot(0, this, [this, url] {
                if (m_linkHandler)
                    m_linkHandler(url);
            });
        return false;
    case ArticleNavigationPolicy::Decision::Bridge:
        break;
    }
    std::optional<BridgeRequest> request = BridgeRequest::parse(BridgeRequest::addressText(url));
    // Handled after the navigation decision, so that the handler may load
    // another page or open a window without re-entering the engine.
    if (request && m_bridgeHandler && m_policy.admitBridgeCall(*request, now))
        QTimer::singleShot(0, this, [this, r = *request] {
            if (m_bridgeHandler)
                m_bridgeHandler(r);
        });
    return false;
}

void ArticleWebView::runScript(const QString& script) {
    if (m_pageLoading || m_pageUrl.isEmpty()) {
        m_pendingScripts.append(script);
        return;
    }
    m_page->runJavaScript(script);
}

QString ArticleWebView::evaluateScript(const QString& script, int timeoutMs) {
    if (m_evaluating || m_pageLoading || m_pageUrl.isEmpty())
        return QString();
    m_evaluating = true;
    struct Answer {
        QVariant value;
        QPointer<QEventLoop> loop;
    };
    auto answer = std::make_shared<Answer>();
    QEventLoop loop;
    answer->loop = &loop;
    m_page->runJavaScript(script, [answer](const QVariant& value) {
        answer->value = value;
        if (answer->loop)
            answer->loop->quit();
    });
    // A timer of this call's own, gone with it rather than left pending.
    QTimer timeout;
    timeout.setSingleShot(true);
    connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    timeout.start(timeoutMs);
    QPointer<ArticleWebView> self(this);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    answer->loop = nullptr;
    if (!self)
        return QString();
    m_evaluating = false;
    return answer->value.toString();
}

void ArticleWebView::setForceGoto() {
    m_shownSection = -1;
    runScript(ArticlePageScript::forceGoto());
}

void ArticleWebView::showPlayingTime(float seconds) {
    if (m_sectionStarts) {
        // As the page's sectionAt() counts.
        int section = 0;
        for (double start : *m_sectionStarts) {
            if (start > double(seconds) + 0.05)
                break;
            ++section;
        }
        if (section == m_shownSection)
            return;
        m_shownSection = section;
    }
    runScript(ArticlePageScript::updateCurrentTime(seconds));
}

bool ArticleWebView::event(QEvent* event) {
    if (event->type() == QEvent::ChildPolished)
        watchRenderWidget();
    return QWebEngineView::event(event);
}

void ArticleWebView::watchRenderWidget() {
    QWidget* widget = focusProxy();
    if (!widget || widget == m_renderWidget)
        return;
    if (m_renderWidget)
        m_renderWidget->removeEventFilter(this);
    m_renderWidget = widget;
    m_renderWidget->installEventFilter(this);
}

bool ArticleWebView::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_renderWidget)
        return QWebEngineView::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonDblClick:
        // It takes the place of the second press; whether it selected a word
        // or hit the page outside the text is known once the page has it.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            m_doubleClicked = true;
            m_mousePressed = true;
            m_scrollAtPress = m_page->scrollPosition();
            ++m_doubleClicksSent;
            m_doubleClickPending = true;
            m_doubleClickTimer->start();
            askForDoubleClick();
        }
        break;
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            // a press begins a long press, a drag or a new selection
            dismissPopover();
            m_mousePressed = true;
            m_scrollAtPress = m_page->scrollPosition();
            m_pressPosition = static_cast<QMouseEvent*>(event)->position();
        }
        break;
    case QEvent::ShortcutOverride: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (isCaretKey(*key) || isLookupKey(*key)) {
            event->accept();
            return true;
        }
        break;
    }
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (isLookupKey(*key)) {
            // Ours rather than the engine's: its request would come from
            // inside its own call, where the page cannot be asked.
            openSelectionLookup(true);
            return true;
        }
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier && m_popoverView &&
            m_popoverView->isVisible()) {
            m_popoverView->focusFirstButton();
            return true;
        }
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            m_policy.noteUserGesture(m_clock.currentMSecsSinceEpoch());
            break;
        default:
            break;
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            m_policy.noteUserGesture(m_clock.currentMSecsSinceEpoch());
        // a drag that moved the page (the scroll bar, a touch pad drag), not a selection
        if (m_mousePressed && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            m_mousePressed = false;
            const bool doubleClick = std::exchange(m_doubleClicked, false);
            const auto* release = static_cast<QMouseEvent*>(event);
            // A click selects nothing new: the selection that is left (a
            // click on a picture keeps it) was looked up when it was made.
            const bool selecting = (release->position() - m_pressPosition).manhattanLength() >=
                                       QApplication::startDragDistance() ||
                                   release->modifiers().testFlag(Qt::ShiftModifier);
            if (m_page->scrollPosition() != m_scrollAtPress) {
                endDragging();
            } else if (!doubleClick && selecting && hasDictionary() && !m_selectionCheckPending) {
                m_selectionCheckPending = true;
                QTimer::singleShot(0, this, [this] {
                    m_selectionCheckPending = false;
                    onMouseReleased(false);
                });
            }
        }
        break;
    case QEvent::Wheel:
        dismissPopover();
        if (static_cast<QWheelEvent*>(event)->phase() == Qt::ScrollEnd) {
            m_wheelTimer->stop();
            endDragging();
        } else {
            m_wheelTimer->start();
        }
        break;
    default:
        break;
    }
    return QWebEngineView::eventFilter(watched, event);
}

void ArticleWebView::endDragging() {
    if (!m_pageLoading && !m_pageUrl.isEmpty())
        m_page->runJavaScript(ArticlePageScript::onEndDragging());
}

bool ArticleWebView::isCaretKey(const QKeyEvent& key) const {
    if (!m_caretBrowsing || (key.modifiers() & (Qt::AltModifier | Qt::MetaModifier)))
        return false;
    switch (key.key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Ctrl+Down stays the next article
        return !key.modifiers().testFlag(Qt::ControlModifier);
    default:
        return false;
    }
}

bool ArticleWebView::isLookupKey(const QKeyEvent& key) {
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    return (key.key() == Qt::Key_Menu && modifiers == Qt::NoModifier) ||
           (key.key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier);
}

void ArticleWebView::contextMenuEvent(QContextMenuEvent* event) {
    // The engine asks from inside its own call, and a question to the page
    // waited for right after it goes unanswered (the engine 6.4 holds the
    // answer back): the lookup asks once the page has answered a first,
    // unwaited question.
    const QPoint at = event->globalPos();
    const bool fromKeys = event->reason() == QContextMenuEvent::Keyboard;
    const QPointer<ArticleWebView> self(this);
    m_page->runJavaScript("0", [self, at, fromKeys](const QVariant&) {
        QTimer::singleShot(1, self, [self, at, fromKeys] {
            if (self)
                self->openSelectionLookup(fromKeys, at);
        });
    });
}

void ArticleWebView::openSelectionLookup(bool fromKeys, QPoint globalPos) {
    if (m_evaluating) {
        // the page cannot be asked now; ask once the current question is answered
        QTimer::singleShot(
            0, this, [this, fromKeys, globalPos] { openSelectionLookup(fromKeys, globalPos); });
        return;
    }
    if (fromKeys && m_caretBrowsing)
        evaluateScript(ArticlePageScript::selectWordAtCaret());
    if (fromKeys) {
        const std::optional<QRect> selection = selectionRect();
        const bool inSight = selection && rect().contains(selection->bottomLeft());
        globalPos = mapToGlobal(inSight ? selection->bottomLeft() : rect().center());
    }
    const bool popoverWasShown = m_popoverView && m_popoverView->isVisible();
    QMenu* menu = createSelectionMenu(this);
    if (!menu) {
        if (fromKeys && !popoverWasShown && m_popoverView && m_popoverView->isVisible())
            m_popoverView->focusFirstButton();
        return;
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (fromKeys)
        ScreenMenu::popup(menu, globalPos);
    else
        menu->popup(globalPos);
}

void ArticleWebView::setCaretBrowsing(bool on) {
    m_caretBrowsing = on;
    if (on)
        setFocus(Qt::ShortcutFocusReason);
    runScript(ArticlePageScript::setCaretBrowsing(on));
}

// ---- word lookup ----

void ArticleWebView::setUpDictionary(const DictionarySetup& setup) {
    delete m_dictionary;
    m_dictionary = new ArticleDictionary(setup, this);
    m_dictionary->setLabels(
        {[this] { return m_popoverView ? m_popoverView->labEnglish()->text() : QString(); },
         [this](const QString& text) {
             if (m_popoverView)
                 m_popoverView->labEnglish()->setText(text);
         },
         [this](const QString& text) {
             if (m_popoverView)
                 m_popoverView->setTranslation(text);
         }});
}

bool ArticleWebView::hasDictionary() const {
    return m_dictionary && m_dictionary->hasDictionary();
}

QString ArticleWebView::selectedText() {
    return evaluateScript(ArticlePageScript::selectedText());
}

std::optional<bool> ArticleWebView::canPerformAction(const QString& action) {
    const bool dictionary = hasDictionary();
    if (dictionary && action == "showDictionary:") {
        const QString raw = selectedText();
        const QString selection = WordSelection::trimmed(raw);
        if (!WordSelection::holdsAWord(selection)) {
            // A blank or a comma: neither a popover nor a menu follows, so
            // say why, as the menu's Vocabulary does without a dictionary.
            if (!raw.isEmpty())
                tell(localized("No word to add."));
        } else if (WordSelection::opensPopover(selection)) {
            showDictionary();
        }
    }
    if (dictionary && action == "copy:")
        dismissPopover();
    return WordSelection::canPerformAction(action, dictionary);
}

QMenu* ArticleWebView::createSelectionMenu(QWidget* parent) {
    if (selectedText().isEmpty())
        return nullptr;
    auto* menu = new QMenu(parent);
    menu->setAccessibleName(localized("Selection"));
    // The engine's own actions are asked first, then ours.
    if (canPerformAction("copy:").value_or(false))
        menu->addAction(localized("Copy"), this, [this] {
            // The keys take the blank before a word with it; the word is
            // what a reader copies.
            const QString selection = selectedText();
            const QString word = WordSelection::trimmed(selection);
            QApplication::clipboard()->setText(word.isEmpty() ? selection : word);
        });
    canPerformAction("showDictionary:");
    if (canPerformAction("addToVocabulary:").value_or(false)) {
        QAction* vocabulary =
            menu->addAction(localized("Vocabulary"), this, [this] { addToVocabulary(); });
        // Checked while the word is stored: choosing it then removes it.
        const QString word = WordSelection::firstWord(WordSelection::trimmed(selectedText()));
        vocabulary->setCheckable(true);
        vocabulary->setChecked(!word.isEmpty() && m_hooks.vocabulary &&
                               m_hooks.vocabulary->countWord(word) > 0);
    }
    if (canPerformAction("shareToFriends:").value_or(false))
        menu->addAction(localized("Share"), this, [this] { shareToFriends(); });
    if (menu->isEmpty()) {
        delete menu;
        return nullptr;
    }
    return menu;
}

void ArticleWebView::onMouseReleased(bool doubleClick) {
    if (m_evaluating) {
        // the page cannot be asked now; ask once the current question is answered
        QTimer::singleShot(0, this, [this, doubleClick] { onMouseReleased(doubleClick); });
        return;
    }
    const QString selection = selectedText();
    if (selection.isEmpty()) {
        // a double click outside the text hides or shows the bars
        if (doubleClick && m_doubleTapCallBack)
            m_doubleTapCallBack();
        return;
    }
    // The entries the selection's menu offers are asked of the filter here.
    canPerformAction("copy:");
    canPerformAction("showDictionary:");
}

void ArticleWebView::askForDoubleClick() {
    if (m_pageLoading || m_pageUrl.isEmpty())
        return; // the settling time decides
    const QPointer<ArticleWebView> self(this);
    const int sent = m_doubleClicksSent;
    m_page->runJavaScript(
        ArticlePageScript::doubleClicksTaken(), [self, sent](const QVariant& taken) {
            if (!self || !self->m_doubleClickPending || sent != self->m_doubleClicksSent)
                return;
            const int count = taken.isValid() ? taken.toInt() : -1;
            if (count < 0)
                return; // a page without the count: the settling time decides
            if (count < sent) {
                self->askForDoubleClick(); // the page has not had the click yet
                return;
            }
            self->m_doubleClickTimer->stop();
            // Out of the engine's callback, on a timer: a call posted from
            // here runs before the engine may answer again, and the lookup
            // waits for the page's answers.
            QTimer::singleShot(1, self, [self] {
                if (self)
                    self->onDoubleClickSettled();
            });
        });
}

void ArticleWebView::onDoubleClickSettled() {
    if (!std::exchange(m_doubleClickPending, false))
        return;
    onMouseReleased(true);
}

WordPopover* ArticleWebView::popoverView() const {
    return m_popoverView;
}

void ArticleWebView::createPopover() {
    QWidget* host = parentWidget() ? parentWidget() : this;
    m_popoverView = new WordPopover(host);
    // Closed with the focus on it (Escape, the translate button), the
    // focus goes back to the page it came from.
    connect(m_popoverView, &WordPopover::closedWithFocus, this,
            [this] { setFocus(Qt::OtherFocusReason); });
    connect(m_popoverView->buttonPlaySound(), &QPushButton::pressed, this,
            &ArticleWebView::onPlaySoundPressed);
    connect(m_popoverView->buttonSearchDictionary(), &QPushButton::pressed, this,
            &ArticleWebView::onTranslationPressed);
    connect(m_popoverView->buttonAddVocabulary(), &QPushButton::pressed, this,
            &ArticleWebView::onAddVocabularyPressed);
}

void ArticleWebView::showDictionary() {
    if (!m_dictionary)
        return;
    if (!m_dictionary->checkDictionary()) {
        const bool downloading = m_hooks.isDownloading && m_hooks.isDownloading();
        if (!downloading && m_hooks.offerDictionaryDownload)
            m_hooks.offerDictionaryDownload(m_dictionary->stringDictionaryDownloadUrl);
        return;
    }
    const QString rect = evaluateScript(ArticlePageScript::getRectForSelectedText());
    const QString selection = WordSelection::trimmed(selectedText());
    const bool created = m_popoverView != nullptr;
    if (!created)
        createPopover();
    WordPopover& popover = *m_popoverView;
    popover.labEnglish()->setText(WordSelection::lookupWord(selection));
    const std::optional<WordSelection::Placement> placement =
        WordSelection::placement(rect, size());
    if (!placement) {
        dismissPopover();
        return;
    }
    m_lastPoint = placement->anchor;
    const QString translation = m_dictionary->getTranslation(popover.labEnglish()->text());
    popover.setTranslation(translation.isEmpty()
                               ? LocalizedFormat(ArticleDictionary::kTranslationNotFound)
                               : translation);
    if (created && popover.isVisible()) {
        // a second request while it shows closes it
        popover.hide();
        return;
    }
    // The first time the vocabulary button keeps its image.
    if (created)
        updateDictionaryView();
    m_scrollAtPopover = m_page->scrollPosition();
    popover.presentAt(this, placement->anchor, placement->arrow);
}

void ArticleWebView::followPageScroll(const QPointF& position) {
    if (!m_popoverView || !m_popoverView->isVisible())
        return;
    const QPointF moved = (position - m_scrollAtPopover) * zoomFactor();
    const QPoint anchor = (m_lastPoint - moved).toPoint();
    if (!rect().contains(anchor)) {
        dismissPopover();
        return;
    }
    m_popoverView->presentAt(this, anchor, m_popoverView->arrow());
}

void ArticleWebView::dismissPopover() {
    if (m_popoverView && m_popoverView->isVisible())
        m_popoverView->hide();
}

QWidget* ArticleWebView::topmostOverlay() const {
    if (m_popTranslation && m_popTranslation->isVisible())
        return m_popTranslation;
    // Pages slide over one another: the last one shown is on top.
    const auto pages = findChildren<ViewController*>(Qt::FindDirectChildrenOnly);
    for (auto page = pages.rbegin(); page != pages.rend(); ++page) {
        if ((*page)->isViewLoaded() && (*page)->view()->isVisible())
            return (*page)->view();
    }
    if (m_popoverView && m_popoverView->isVisible())
        return m_popoverView;
    return nullptr;
}

void ArticleWebView::closeTopmostOverlay() {
    QWidget* overlay = topmostOverlay();
    if (!overlay)
        return;
    overlay->hide();
    if (overlay == m_popTranslation)
        overlay->deleteLater();
    else if (overlay != m_popoverView)
        overlay->setParent(nullptr); // a page's close button lets it go the same way
}

void ArticleWebView::updateDictionaryView() {
    if (!m_popoverView)
        return;
    const QString word = WordSelection::firstWord(selectedText());
    const int count = m_hooks.vocabulary ? m_hooks.vocabulary->countWord(word) : 0;
    m_popoverView->setVocabularyStored(count > 0);
}

void ArticleWebView::onAddVocabularyPressed() {
    const QString selection = WordSelection::trimmed(selectedText());
    if (!selection.isEmpty())
        QApplication::clipboard()->setText(selection);
    const QString word = WordSelection::firstWord(selection);
    if (word.isEmpty()) {
        tell(localized("No word to add."));
        return;
    }
    const bool inVocabulary = m_hooks.vocabulary && m_hooks.vocabulary->countWord(word) > 0;
    // The button shows what is stored: a change the vocabulary refused
    // leaves it as it was.
    if (!m_hooks.vocabulary || !m_hooks.vocabulary->updateVocabulary(word, !inVocabulary)) {
        tell(inVocabulary ? localized("Could not remove the word: the library cannot be written.")
                          : localized("Could not save the word: the library cannot be written."));
        return;
    }
    if (m_popoverView)
        m_popoverView->setVocabularyStored(!inVocabulary);
    // A reader who chose the entry may have expected an add: say what it did.
    if (inVocabulary)
        tell(LocalizedFormat("\"%@\" was removed from Vocabulary.", word));
}

void ArticleWebView::tell(const QString& text) {
    if (m_hooks.showHudText)
        m_hooks.showHudText(text, kTellSeconds);
}

void ArticleWebView::onTranslationPressed() {
    dismissPopover();
    if (!m_popoverView || !m_hooks.dictionaryPage)
        return;
    ViewController* page = m_hooks.dictionaryPage(m_popoverView->labEnglish()->text().toLower());
    if (!page)
        return;
    if (!page->parent())
        page->setParent(this);
    m_dictionaryViewController = page;
    QWidget* host = parentWidget() ? parentWidget() : this;
    if (!m_phoneIdiom) {
        const std::optional<QRect> selection = selectionRect();
        if (!selection)
            return;
        QRect rect = *selection;
        rect.moveTopLeft(mapTo(host, rect.topLeft()));
        const bool arrowUp = rect.y() < (rect.height() + host->height()) / 2;
        if (m_popTranslation)
            m_popTranslation->deleteLater();
        m_popTranslation = new DictionaryPagePopover(page->view(), host);
        m_popTranslation->presentFromRect(rect, arrowUp);
        return;
    }
    // Slides up over the page; a page not closed stays under the next one.
    QWidget* pageView = page->view();
    pageView->setParent(host);
    const QRect shown = geometry();
    pageView->setGeometry(shown.translated(0, shown.height()));
    pageView->show();
    pageView->raise();
    auto* slide = new QPropertyAnimation(pageView, "geometry", pageView);
    slide->setObjectName("animateTranslationView");
    slide->setDuration(kSlideUpMs);
    slide->setStartValue(pageView->geometry());
    slide->setEndValue(QRect(0, shown.y(), shown.width(), shown.height()));
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

std::optional<QRect> ArticleWebView::rectAnswer(const QString& answer) {
    const QStringList parts = answer.split(',');
    if (parts.size() != 4)
        return std::nullopt;
    return QRect(WordSelection::leadingInt(parts[0]), WordSelection::leadingInt(parts[1]),
                 WordSelection::leadingInt(parts[2]), WordSelection::leadingInt(parts[3]));
}

std::optional<QRect> ArticleWebView::selectionRect() {
    return rectAnswer(evaluateScript(ArticlePageScript::getRectForSelectedText()));
}

void ArticleWebView::askShareImageRect(std::function<void(std::optional<QRect>)> done) {
    if (m_pageLoading || m_pageUrl.isEmpty()) {
        done(std::nullopt);
        return;
    }
    // Not waited for: asked from the page's own share call, the engine holds
    // the answer back until that call has been refused, which comes later.
    m_page->runJavaScript(
        ArticlePageScript::getRectForShareImage(),
        [self = QPointer<ArticleWebView>(this), done = std::move(done)](const QVariant& value) {
            if (!self)
                return;
            const std::optional<QRect> icon = rectAnswer(value.toString());
            if (!icon || !self->rect().intersects(*icon))
                done(std::nullopt);
            else
                done(icon->intersected(self->rect()));
        });
}

void ArticleWebView::onPlaySoundPressed() {
    if (m_popoverView && m_hooks.playSound)
        m_hooks.playSound(m_popoverView->labEnglish()->text());
}

void ArticleWebView::shareToFriends() {
    if (!m_hooks.share)
        return;
    ArticleSocial::ShareRequest request;
    // The sheet stands at the selection shared, where it shows.
    request.anchor = this;
    if (const std::optional<QRect> selection = selectionRect())
        request.anchorRect = selection->intersected(rect());
    request.text = WordSelection::shareText(WordSelection::trimmed(selectedText()), stringTitle);
    request.title = stringTitle;
    request.imagePath = stringImagePath;
    request.imageUrl = stringImageUrl;
    request.linkUrl = stringLinkUrl;
    request.option = 3;
    request.arrowDirect = 15;
    m_hooks.share(request);
}
