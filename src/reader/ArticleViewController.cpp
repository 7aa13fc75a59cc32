/*
 * Runs the article screen. It builds the page view, the back strip and the player bar, feeds the
 * page its filled article, and wires the player bar controller, dictionary lookups, word sounds,
 * sharing and video to that page. The player bar controller calls back through hooks installed at
 * construction, and the page calls in through bridge requests. Appearing loads the article, except
 * on return from the settings screen, when only changed page settings reload it. Page loads are
 * numbered, so a late answer for an earlier load is dropped; m_pageSettings and m_shownLanguage
 * record what the shown page was built with.
 */
#include "reader/ArticleViewController.h"

#include "core/ContentClients.h"
#include "core/GlobalVariables.h"
#include "core/LiveRadioPlayer.h"
#include "core/Overlays.h"
#include "core/PageLanguage.h"
#include "core/RSSClient.h"
#include "core/dictionary/DictionarySetup.h"
#include "core/dictionary/WordDownloads.h"
#include "core/library/ItemUpsert.h"
#include "core/library/LibraryQueries.h"
#include "core/library/VocabularyStore.h"
#include "platform/BarButtonItem.h"
#include "platform/KeyShortcuts.h"
#include "platform/Localization.h"
#include "platform/MprisService.h"
#include "platform/NavigationBar.h"
#include "platform/NavigationController.h"
#include "platform/NavigationItem.h"
#include "reader/ArticleDictionary.h"
#include "reader/ArticlePageScript.h"
#include "reader/ArticlePageSource.h"
#include "reader/ArticlePlayer.h"
#include "reader/ArticleSocial.h"
#include "reader/ArticleTemplate.h"
#include "reader/ArticleVideo.h"
#include "reader/ArticleWebView.h"
#include "reader/AudioPlayer.h"
#include "reader/FacadeArticleSocial.h"
#include "reader/MoviePlayerController.h"
#include "reader/MoviePlayerSubtitles.h"
#include "reader/MoviePlayerViewController.h"
#include "reader/PlayerBar.h"
#include "reader/PlayerBarController.h"
#include "reader/WordSoundPlayer.h"

#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

ArticleViewController::ArticleViewController(const QString& guid, const QString& publisher,
                                             const QString& channel, const QString& channelName,
                                             const std::optional<ItemRow>& articleItem,
                                             QObject* parent)
    : ViewController(parent), stringChannelId(channel), stringPublisher(publisher),
      gVars(*GlobalVariables::getInstance()), m_stringGuid(guid),
      m_social(&FacadeArticleSocial::shared()) {
    Q_UNUSED(channelName)
    if (articleItem)
        m_item = *articleItem;
    // A stored row for the guid wins over the row handed in; when neither has a guid, the given
    // one is set, so the player and the page can still key on it.
    if (std::optional<ItemRow> stored = ArticlePageSource::storedItem(gVars, guid))
        m_item = *stored;
    if (m_item.guid.isEmpty())
        m_item.guid = guid;
    setTitle(m_item.title);

    // createPlayer goes through this member at each call and makes nothing while it is empty.
    m_playerFactory = [this](const QString& url, const QString& recordingGuid) {
        return std::make_unique<AudioPlayer>(gVars, url, recordingGuid);
    };
    m_controller = std::make_unique<PlayerBarController>(gVars);
    m_controller->setGuid(m_item.guid);
    installPlayerBarHooks();
    // The remote control is a child of this screen and is handed to the player bar controller,
    // which keeps it up to date.
    m_remoteControl = new MprisService(QDBusConnection::sessionBus(), this);
    m_controller->setRemoteControl(m_remoteControl);
}

ArticleViewController::~ArticleViewController() {
    // The video goes while the screens it covers can still come back.
    delete m_moviePlayer;
    // The player stops while the hooks can still reach this screen.
    m_controller.reset();
}

void ArticleViewController::installPlayerBarHooks() {
    PlayerBarController::Hooks& h = m_controller->hooks;
    // Each hook captures this screen, which is why the destructor drops the controller before the
    // members the hooks use are gone.
    h.createPlayer = [this]() -> std::unique_ptr<ArticlePlayer> {
        // An article without a recording has nothing to play or stream.
        if (!m_playerFactory || m_item.audio.isEmpty())
            return nullptr;
        return m_playerFactory(audioAddress(), m_item.guid);
    };
    // The page hooks test the web view because the controller can call them before loadView has
    // made it; without a view the page time reads 0.
    h.runScript = [this](const QString& script) {
        if (m_articleView1)
            m_articleView1->runScript(script);
    };
    h.pageCurrentTime = [this] {
        return m_articleView1
                   ? m_articleView1->evaluateScript(ArticlePageScript::getCurrentTime()).toFloat()
                   : 0.0f;
    };
    h.showPageTime = [this](float seconds) {
        if (m_articleView1)
            m_articleView1->showPlayingTime(seconds);
    };
    h.setForceGoto = [this] {
        if (m_articleView1)
            m_articleView1->setForceGoto();
    };
    h.stopRadioPlayer = [this] { stopRadioPlayer(); };
    h.jumpToNextArticle = [this] { return jumpToNextArticle(); };
    h.playNextArticle = [this] { return playNextArticle(); };
    h.storeFavorite = [this](bool favorite) { setFavorite(favorite); };
    h.openSettings = [this] { openSettings(); };
    h.playVideo = [this] { playVideo(); };
    h.beginEvent = [this](const QString& event) {
        if (m_social)
            m_social->beginEvent(event);
    };
    h.endEvent = [this](const QString& event) {
        if (m_social)
            m_social->endEvent(event);
    };
    h.showHudText = [this](const QString& text, int seconds) {
        GlobalVariables::showHudText(text, hudView(), seconds);
    };
}

ArticlePlayer* ArticleViewController::player() const {
    return m_controller->player();
}

void ArticleViewController::setPlayer(std::unique_ptr<ArticlePlayer> player) {
    m_controller->setPlayer(std::move(player));
}

bool ArticleViewController::isSettingPageActive() const {
    return m_controller->isSettingPageActive();
}

void ArticleViewController::openSettings() {
    // The settings screen is made once, through openSettingsScreen, and reused on every later
    // open; with no factory and no screen, nothing opens.
    if (!m_settingsScreen && openSettingsScreen)
        m_settingsScreen = openSettingsScreen();
    if (!m_settingsScreen)
        return;
    if (NavigationController* navigation = navigationController())
        navigation->pushViewController(m_settingsScreen);
}

// ---- view ----

QWidget* ArticleViewController::loadView() {
    // Stacks, top to bottom, the back strip, the web page and the player bar footer, with no
    // margins or spacing between them.
    auto* view = new QWidget;
    view->setAccessibleName(localized("Article"));
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // While the navigation bar is hidden, a strip above the page holds the
    // back button, so that it covers none of the article.
    m_backBar = new QWidget(view);
    auto* backLayout = new QHBoxLayout(m_backBar);
    backLayout->setContentsMargins(8, 4, 8, 4);
    m_backView = new QPushButton(localized("Back"), m_backBar);
    m_backView->setAccessibleName(localized("Back"));
    backLayout->addWidget(m_backView);
    backLayout->addStretch(1);
    connect(m_backView, &QPushButton::clicked, this, [this] { backButtonPressed(); });
    // Leaving stops the recording: Escape closes only what lies over the
    // article, never the article itself.
    KeyShortcuts::attach(m_backView, KeyShortcuts::back(false));
    // The strip starts hidden; it shows only when the navigation bar is hidden (see viewWillAppear
    // and onDoubleTap).
    setBackViewHidden(true);
    layout->addWidget(m_backBar);

    m_articleView1 = new ArticleWebView(gVars.clock(), gVars.device().stringCachesPath,
                                        gVars.device().stringBundleResourcesPath, view);
    // A stretch factor of 1 gives the page all the height left by the strip and the footer.
    layout->addWidget(m_articleView1, 1);

    m_footerView = new QWidget(view);
    m_footerView->setAccessibleName(localized("Player"));
    auto* footerLayout = new QVBoxLayout(m_footerView);
    footerLayout->setContentsMargins(0, 0, 0, 0);
    m_playerBar = new PlayerBar(m_footerView);
    footerLayout->addWidget(m_playerBar);
    layout->addWidget(m_footerView);
    return view;
}

void ArticleViewController::viewDidLoad() {
    m_articleView1->setDoubleTapCallBack([this] { onDoubleTap(); });
    // A copy of lookupHooks is taken, and only the hooks left empty get the defaults below, so any
    // hook set beforehand stands.
    ArticleLookupHooks hooks = lookupHooks;
    if (!hooks.vocabulary)
        hooks.vocabulary = gVars.vocabularyStore();
    if (!hooks.share)
        hooks.share = [this](const ArticleSocial::ShareRequest& request) {
            if (m_social)
                m_social->showSocial(request);
        };
    if (!hooks.showHudText)
        hooks.showHudText = [this](const QString& text, int seconds) {
            GlobalVariables::showHudText(text, hudView(), seconds);
        };
    // The dictionary is set up in the web view before setUpWordDownloads, which reads that
    // dictionary; the hooks are handed over only after setUpWordDownloads has filled its three.
    m_dictionaryFollower.emplace(DictionarySetup::fromGlobals(gVars));
    m_articleView1->setUpDictionary(m_dictionaryFollower->setup());
    m_articleView1->setPhoneIdiom(gVars.platform().device.idiom == DeviceIdiom::Phone);
    setUpWordDownloads(hooks);
    m_articleView1->setLookupHooks(std::move(hooks));
    m_articleView1->setBridgeHandler(
        [this](const BridgeRequest& request) { return bridgeToObjc(request); });
    // A link the user clicked in the page opens in the desktop's browser.
    m_articleView1->setLinkHandler([this](const QUrl& url) {
        if (gVars.platform().urls)
            gVars.platform().urls->openUrl(url);
    });
    // The desktop's share icon.
    auto* action = BarButtonItem::withImage(
        "action", [this] { onMoreButtonPressed(); }, this);
    action->setAccessibleName(localized("Share"));
    navigationItem()->setRightBarButtonItem(action);
    navigationItem()->setBackOnEscape(false);
    m_playerBar->connectTo(*m_controller);
    // Resize events of the view feed eventFilter, which works out rotations from them.
    view()->installEventFilter(this);
}

QWidget* ArticleViewController::firstFocusWidget() {
    return m_playerBar ? m_playerBar->focusHome() : nullptr;
}

void ArticleViewController::setUpWordDownloads(ArticleLookupHooks& hooks) {
    // The sound player and the downloads are children of this screen, so the raw pointers the
    // hooks capture live as long as the screen does.
    m_wordSoundPlayer = new WordSoundPlayer(gVars, this);
    m_wordDownloads = new WordDownloads(gVars, m_articleView1, this);
    m_wordDownloads->playFile = [player = m_wordSoundPlayer](const QString& path) {
        player->playSound(path);
    };
    // A guarded pointer, so a call after the web view is gone does nothing.
    QPointer<ArticleWebView> web = m_articleView1;
    m_wordDownloads->willExpandSounds = [web] {
        if (web)
            web->dismissPopover();
    };
    handDictionaryToDownloads();
    WordDownloads* downloads = m_wordDownloads;
    if (!hooks.playSound)
        hooks.playSound = [downloads](const QString& word) { downloads->playWordSound(word); };
    if (!hooks.offerDictionaryDownload)
        hooks.offerDictionaryDownload = [downloads](const QString& url) {
            downloads->offerDictionary(url);
        };
    if (!hooks.isDownloading)
        hooks.isDownloading = [downloads] { return downloads->hasDownloadOverlay(); };
}

void ArticleViewController::handDictionaryToDownloads() {
    // With no dictionary in the web view, language, path and download address stay empty.
    WordDownloads::Dictionary owned;
    if (ArticleDictionary* dictionary = m_articleView1->dictionary()) {
        owned.language = dictionary->stringLanguage;
        owned.path = dictionary->stringDictionary;
        owned.downloadUrl = dictionary->stringDictionaryDownloadUrl;
    }
    // Asked at the call: the dictionary is made anew when the settings change.
    QPointer<ArticleWebView> web = m_articleView1;
    owned.close = [web] {
        if (web && web->dictionary())
            web->dictionary()->closeDictionary();
    };
    owned.checkDictionary = [web] {
        return web && web->dictionary() && web->dictionary()->checkDictionary();
    };
    m_wordDownloads->setDictionary(std::move(owned));
}

void ArticleViewController::followDictionary() {
    if (!m_dictionaryFollower || !m_articleView1)
        return;
    ArticleWebView* web = m_articleView1;
    // Hands over the setup from the current settings with four callbacks: rebuild the web view's
    // dictionary (closing any open popover first) and hand it to the downloads again, report its
    // file, close it, and check it.
    m_dictionaryFollower->follow(
        DictionarySetup::fromGlobals(gVars),
        {[this, web](const DictionarySetup& setup) {
             web->dismissPopover();
             web->setUpDictionary(setup);
             handDictionaryToDownloads();
         },
         [web] { return web->dictionary() ? web->dictionary()->stringDictionary : QString(); },
         [web] { web->dictionary()->closeDictionary(); },
         [web] { web->dictionary()->checkDictionary(); }});
}

bool ArticleViewController::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && isViewLoaded() && watched == view()) {
        // m_orientation is 0 until the first resize, so that first resize only records a value.
        // Example: 1 then 4 switches between portrait and landscape and reports 1 as the previous
        // orientation; 1 then 2 stays portrait and reports nothing.
        const int now = orientation();
        const int previous = std::exchange(m_orientation, now);
        const auto portrait = [](int o) { return o == 1 || o == 2; };
        if (previous != 0 && portrait(previous) != portrait(now))
            didRotateFromInterfaceOrientation(previous);
    }
    return ViewController::eventFilter(watched, event);
}

// ---- appearance ----

void ArticleViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // Whether the settings screen was on top decides everything below: returning from it keeps the
    // player and the page.
    const bool fromSettings = isSettingPageActive();
    m_controller->viewWillAppear();
    followDictionary();
    if (fromSettings) {
        // The player goes on as it was; the page takes the settings changed.
        followPageSettings();
        return;
    }
    gVars.updateDisableIdleTimer();
    // On phones, the back strip replaces a visible navigation bar; if the bar was already hidden,
    // both stay hidden and the page fills the screen.
    if (gVars.platform().device.idiom == DeviceIdiom::Phone) {
        setBackViewHidden(isNavigationBarHidden());
        setNavigationBarHidden(true);
    }
    // The page view is begun here only when not returning from settings, and ended in
    // viewWillDisappear only when not going to settings, so a visit to the settings does not split
    // it.
    if (m_social)
        m_social->beginLogPageView(kPageView);
}

void ArticleViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    const bool fromSettings = isSettingPageActive();
    // A cached recording starts playing here, and the radio stops for it.
    m_controller->viewDidAppear();
    if (fromSettings)
        return;
    // A return from settings does not reload here; viewWillAppear already reloaded the page if its
    // settings changed.
    loadArticle();
}

void ArticleViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    // The navigation bar comes back for the next screen, which also hides the back strip.
    setNavigationBarHidden(false);
    const bool toSettings = isSettingPageActive();
    m_controller->viewWillDisappear();
    if (toSettings)
        return;
    if (m_social)
        m_social->endLogPageView(kPageView);
}

// The player goes on: the list that comes back stops it.
void ArticleViewController::viewDidDisappear(bool animated) {
    ViewController::viewDidDisappear(animated);
    m_controller->viewDidDisappear();
}

// ---- the article ----

void ArticleViewController::loadArticle() {
    // The call makes sure the view is loaded, and with it the web view.
    view(); // the page needs its web view
    followDictionary();
    stringChannelName = ArticlePageSource::channelTitle(gVars, stringChannelId);
    setTitle(m_item.title);
    m_controller->setGuid(m_item.guid);
    // Cleared so that the share link uses the settings' language until this article's page tells
    // its own.
    m_shownLanguage.clear();
    loadPage(PageLoad::NewArticle);

    m_controller->setFavorite(isFavorite(m_item));
    m_controller->setVideoEnabled(isVideoEnabled(m_item));
    // The article is stored only when a library database exists.
    if (gVars.database())
        ItemUpsert::storeArticle(*gVars.database(), m_item);
    setShareInfo();
    // Runs after setShareInfo, because the track's art is the share info's picture path.
    showRemoteControlTrack();
}

void ArticleViewController::loadPage(PageLoad load) {
    // Each load takes a new number; an answer that comes after a newer load has started finds a
    // different number and is dropped.
    const quint64 serial = ++m_loadSerial;
    QString path = ArticlePageSource::cachedPagePath(gVars, m_item.guid);
    const bool stored = !path.isEmpty() && QFileInfo(path).isFile();
    // A page stored for another translation language is fetched again while
    // online; offline, or when the fetch fails, the stored one shows.
    const bool again = stored && gVars.stringNetwork() != QLatin1String("NO") &&
                       ArticlePageSource::isForAnotherLanguage(gVars, path);
    // Example: a page stored for language A while the settings say B, and online, is fetched again
    // with the loading page shown; if that fetch brings no bytes, the stored page is shown
    // instead.
    if (!stored || again) {
        GlobalVariables::showHudLabel(localized("Loading article from internet..."), hudView(),
                                      kHudDelaySecs);
        const QString guid = m_item.guid;
        gVars.contentClients().downloads().downloadFile(
            ArticlePageSource::pageAddress(gVars, guid, stringChannelId), guid + ".html", guid,
            ArticlePageSource::kPageAccept, !again, this,
            [this, serial, load, storedPath = again ? path : QString()](
                const std::optional<QByteArray>& data, RSSClient::PageFailure failure) {
                if (serial != m_loadSerial)
                    return;
                // storedPath is empty unless a stored page is being fetched again, so for a first
                // fetch this open fails and the answer itself is shown; no bytes there become the
                // network-error message.
                QFile file(storedPath);
                if (!data && !storedPath.isEmpty() && file.open(QIODevice::ReadOnly))
                    showPage(file.readAll(), load);
                else if (failure == RSSClient::PageFailure::CannotStore)
                    showMessage(ArticlePageScript::showLoadingMessage(
                        ArticlePageScript::kLibraryNotWritable));
                else
                    showPage(data, load);
            });
        // The article read now stays until its page in the new settings comes.
        if (load == PageLoad::SettingsChanged)
            return;
        // Meanwhile the loading page is shown, marked as such so that the controller waits for the
        // real page.
        path = ArticlePageSource::loadingPagePath(gVars);
        load = PageLoad::LoadingPage;
    }
    // A page answered from the cache during the call above has already
    // started a newer load.
    if (serial == m_loadSerial) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            showPage(file.readAll(), load);
    }
}

void ArticleViewController::followPageSettings() {
    // Only the CSS text and the translation language recorded at the last fill are compared; a
    // change to anything else (such as auto-scroll) does not reload.
    if (!m_articleView1 || m_articleView1->pageGuid() != m_item.guid)
        return; // no page yet, or the one on its way reads the settings when it comes
    if (ArticleTemplate::getArticleCSS(gVars) == m_pageSettings.css &&
        gVars.sites().stringTranslationLanguage == m_pageSettings.language)
        return;
    // Example: changing the font size from 16 to 18 changes the CSS text, so the page reloads in
    // place while the player keeps going.
    loadPage(PageLoad::SettingsChanged);
}

void ArticleViewController::showRemoteControlTrack() {
    if (!m_remoteControl)
        return;
    MprisService::Track track;
    track.id = m_item.guid;
    track.title = m_item.title;
    const QString publisherName = ArticlePageSource::publisherTitle(gVars, stringPublisher);
    // When the publisher has no title, its short name is shown as the artist.
    track.artist = publisherName.isEmpty() ? stringPublisher : publisherName;
    // The length is read in seconds and given in microseconds: "125.5" gives 125500000; a value
    // that is not a number gives 0.
    track.lengthUs = qint64(m_item.audioLength.toDouble() * 1e6);
    track.artPath = m_shareInfo.imagePath;
    m_remoteControl->setTrack(track);
}

void ArticleViewController::onCompletedDownloadFile(const std::optional<QByteArray>& data) {
    // Downloaded bytes are shown as a new article's page.
    showPage(data, PageLoad::NewArticle);
}

void ArticleViewController::showPage(const std::optional<QByteArray>& data, PageLoad load) {
    view();
    // Bytes that are no page at all (none, empty or under the minimum size) become a message and
    // leave the page alone.
    if (std::optional<QString> message = ArticleTemplate::loadingMessageFor(data)) {
        showMessage(*message);
        return;
    }
    const bool settingsChanged = load == PageLoad::SettingsChanged;
    // A new article or the loading page resets the player bar; the flag passed is true when there
    // is no recording or it is already cached.
    if (!settingsChanged)
        m_controller->resetForNewArticle(m_item.audio.isEmpty() ||
                                         ArticlePageSource::isRecordingCached(gVars, m_item.guid));
    if (load == PageLoad::LoadingPage)
        m_controller->waitForPage();
    ArticleTemplate::Fields fields =
        ArticlePageSource::fields(gVars, m_item, stringPublisher, stringChannelName, orientation());
    // The reader's own choice of the translate button stands.
    if (settingsChanged)
        fields.translationOn = m_controller->image("translate") == QLatin1String("btnTranslate");
    m_controller->setTranslationShown(fields.translationOn);
    // Recorded for followPageSettings, which compares against it.
    m_pageSettings = {fields.css, gVars.sites().stringTranslationLanguage};
    m_articleView1->loadArticleHtml(ArticleTemplate::fill(*data, fields), m_item.guid);
    // The share link names the page now read: after a change of the
    // translation language, the new one once its page came (a page kept
    // offline stays in the language it was made for).
    m_shownLanguage = PageLanguage::of(*data).value_or(QString());
    setShareInfo();
    // Runs once the page has started: the paragraph being read shows again.
    if (const float seconds = m_controller->currentTime(); settingsChanged && seconds > 0)
        m_articleView1->runScript(ArticlePageScript::seek(seconds));
}

void ArticleViewController::showMessage(const QString& script) {
    view();
    // A message goes into the page now shown; when that is not this
    // article's (nothing yet, or the article before), the loading page
    // stands in, so that the message is seen.
    if (m_articleView1->pageGuid() != m_item.guid || m_articleView1->pageAddress().isEmpty())
        showLoadingPage();
    m_articleView1->runScript(script);
}

void ArticleViewController::showLoadingPage() {
    QFile file(ArticlePageSource::loadingPagePath(gVars));
    // The loading page goes through showPage like any page, so it also resets the player bar and
    // makes it wait.
    if (file.open(QIODevice::ReadOnly))
        showPage(file.readAll(), PageLoad::LoadingPage);
}

bool ArticleViewController::jumpToNextArticle() {
    // Moves to the item after the current guid in m_items. Example: with a, b and c, being at b
    // moves to c; at c, or with the guid not in the list, this answers false.
    for (qsizetype i = 0; i + 1 < m_items.size(); ++i) {
        if (m_items[i].guid != m_stringGuid)
            continue;
        m_item = m_items[i + 1];
        m_stringGuid = m_item.guid;
        // A list may mix publishers and channels (the favorites do): the
        // page's line names the next article's own.
        if (!m_item.channel.isEmpty())
            stringChannelId = m_item.channel;
        // The publisher changes only when the database gives a non-empty short name; without a
        // database the current publisher stays.
        if (const QString shortName =
                gVars.database()
                    ? LibraryQueries::getPublisherById(*gVars.database(), m_item.publisher).value()
                    : QString();
            !shortName.isEmpty())
            stringPublisher = shortName;
        // Listeners hear of the new guid before its page starts loading.
        emit articleChanged(m_stringGuid);
        loadArticle();
        return true;
    }
    return false;
}

bool ArticleViewController::playNextArticle() {
    const QVariant autoPlayNext =
        gVars.getSettingItemValue("general", "autoPlayNext", QString(), SettingType::Number);
    // A missing setting, or a value of 0, turns off playing the next article.
    if (!autoPlayNext.isValid() || autoPlayNext.toDouble() == 0)
        return false;
    return jumpToNextArticle();
}

void ArticleViewController::stopRadioPlayer() {
    // Only a live radio player is stopped; any other kind, or none, is left as it is.
    auto* radio = qobject_cast<LiveRadioPlayer*>(gVars.radioPlayer());
    if (!radio)
        return;
    radio->pause();
    radio->stopRecording();
    // After shutdown the delegate is dropped and the shared slot cleared, so the radio is gone
    // from the shared state.
    radio->shutdown();
    radio->setDelegate(nullptr);
    gVars.setRadioPlayer(nullptr);
}

MoviePlayerViewController* ArticleViewController::moviePlayerViewController() const {
    return m_moviePlayer;
}

void ArticleViewController::playVideo() {
    // At most one video at a time: a second request while one exists does nothing.
    if (m_moviePlayer)
        return;
    stopRadioPlayer();
    m_controller->stopPlayer();
    auto* movie =
        new MoviePlayerViewController(gVars, QUrl(ArticleVideo::videoAddress(m_item.audio)), this);
    m_moviePlayer = movie;
    movie->setTitle(m_item.title);
    movie->subtitles().setEventHooks(
        [this](const QString& event) {
            if (m_social)
                m_social->beginEvent(event);
        },
        [this](const QString& event) {
            if (m_social)
                m_social->endEvent(event);
        });
    // The video screen deletes itself once dismissed.
    connect(movie, &MoviePlayerViewController::dismissed, movie, &QObject::deleteLater);
    movie->subtitles().playWithSubtitle(
        ArticleVideo::subtitlePath(gVars, m_item.guid, stringChannelId),
        [this, movie](bool) {
            movie->subtitles().showSubtitles();
            movie->moviePlayer().setShouldAutoplay(true);
            movie->presentFrom(this);
        },
        [] {});
}

float ArticleViewController::getCurrentTime() {
    return m_controller->getCurrentTime();
}

float ArticleViewController::getDuration() {
    return m_controller->getDuration();
}

void ArticleViewController::didRotateFromInterfaceOrientation(int previousOrientation) {
    Q_UNUSED(previousOrientation)
    const float seconds = m_controller->currentTime();
    if (player() && player()->isPlaying() && m_articleView1 && seconds > 3)
        m_articleView1->runScript(ArticlePageScript::updateCurrentTimeAfterRotation(seconds));
}

QString ArticleViewController::audioAddress() const {
    return ArticleAudioAddress::forAudio(m_item.audio, m_random);
}

bool ArticleViewController::isVideoEnabled(const ItemRow& item) {
    // A size that is not a whole number reads as 0; a null size never enables video.
    return !item.videoSize.isNull() && item.videoSize.trimmed().toLongLong() > kVideoMinimumBytes;
}

bool ArticleViewController::isFavorite(const ItemRow& item) {
    // Example: "1" or " 1.0 " count as a favorite; "0", "" or "yes" do not.
    return item.isFavorite.trimmed().toDouble() == 1;
}

void ArticleViewController::setFavorite(bool favorite) {
    // The star shows what is stored.
    if (!gVars.database() || !ItemUpsert::setFavorite(*gVars.database(), m_item, favorite)) {
        // On failure the star is set back to what the item's row says, and the message tells which
        // way the change failed.
        m_controller->setFavorite(isFavorite(m_item));
        GlobalVariables::showHudText(
            favorite ? localized("Not saved as a favorite: the library cannot be written.")
                     : localized("Still a favorite: the library cannot be written."),
            hudView(), kHudDelaySecs);
        return;
    }
    m_controller->setFavorite(favorite);
}

// ---- sharing ----

void ArticleViewController::setShareInfo() {
    m_shareInfo = ArticleShareInfo::make(
        gVars, m_item,
        m_shownLanguage.isEmpty() ? gVars.sites().stringTranslationLanguage : m_shownLanguage);
    // Before the web view exists, only the screen's own copy is updated.
    if (!m_articleView1)
        return;
    m_articleView1->stringGuid = m_shareInfo.guid;
    m_articleView1->stringTitle = m_shareInfo.title;
    m_articleView1->stringLinkUrl = m_shareInfo.linkUrl;
    m_articleView1->stringImageUrl = m_shareInfo.imageUrl;
    m_articleView1->stringImagePath = m_shareInfo.imagePath;
}

void ArticleViewController::onMoreButtonPressed() {
    NavigationController* navigation = navigationController();
    // The share sheet points at the share button in the navigation bar; without a navigation
    // controller the anchor is chosen in share().
    share(navigation
              ? navigation->navigationBar()->widgetForItem(navigationItem()->rightBarButtonItem())
              : nullptr);
}

void ArticleViewController::share(QWidget* anchor, const QRect& anchorRect) {
    if (!m_social)
        return;
    ArticleSocial::ShareRequest request;
    NavigationController* navigation = navigationController();
    // The anchor is the given widget, else the navigation bar, else this screen's view; the given
    // rectangle is used only with a given anchor, and an empty one means the whole anchor.
    request.anchor = anchor       ? anchor
                     : navigation ? static_cast<QWidget*>(navigation->navigationBar())
                                  : view();
    request.anchorRect = anchor ? anchorRect : QRect();
    request.text = m_item.title;
    request.title = m_shareInfo.title;
    request.imagePath = m_shareInfo.imagePath;
    request.imageUrl = m_shareInfo.imageUrl;
    request.linkUrl = m_shareInfo.linkUrl;
    m_social->showSocial(request);
}

// ---- the page's calls ----

bool ArticleViewController::bridgeToObjc(const BridgeRequest& request) {
    // Every known function counts as handled and answers true; only Unknown answers false.
    switch (request.function) {
    case BridgeRequest::Function::Share:
        // The call comes from the page's share icon: the sheet stands at it.
        if (!m_articleView1) {
            share();
            return true;
        }
        // The icon's place is asked of the page and answered later; the guard drops the answer if
        // this screen is gone by then, and no answer falls back to the default anchor.
        m_articleView1->askShareImageRect(
            [this, guard = QPointer<ArticleViewController>(this)](std::optional<QRect> icon) {
                if (!guard)
                    return;
                if (icon)
                    share(m_articleView1, *icon);
                else
                    share();
            });
        return true;
    case BridgeRequest::Function::ShowImage:
        // Accepted, with nothing more done.
        return true;
    case BridgeRequest::Function::Section:
        if (player())
            m_controller->section(request.section(), request.currentTime());
        return true;
    case BridgeRequest::Function::PlaySection:
        // Both a time in the request and a player are needed; otherwise the request is still
        // counted as handled.
        if (std::optional<float> seconds = request.sectionSeconds(); seconds && player())
            player()->seekToTime(*seconds);
        return true;
    case BridgeRequest::Function::AppStore:
        if (std::optional<QString> id = request.appId())
            gVars.showAppStore(*id);
        return true;
    case BridgeRequest::Function::Redirect:
        if (std::optional<QUrl> url = request.redirectUrl(); url && gVars.platform().urls) {
            // Mail addresses go to the mail opener, every other address to the browser.
            if (UrlOpener::isMailAddress(*url))
                gVars.platform().urls->openMailUrl(*url);
            else
                gVars.platform().urls->openUrl(*url);
        }
        return true;
    case BridgeRequest::Function::Unknown:
        break;
    }
    return false;
}

// ---- bars ----

void ArticleViewController::onDoubleTap() {
    // Toggles between the navigation bar and the back strip: a visible bar is hidden and the strip
    // shown; a hidden bar comes back and the strip hides.
    const bool hidden = isNavigationBarHidden();
    setBackViewHidden(hidden);
    setNavigationBarHidden(!hidden);
}

void ArticleViewController::backButtonPressed() {
    if (NavigationController* navigation = navigationController())
        navigation->popViewController(true);
}

bool ArticleViewController::isNavigationBarHidden() const {
    NavigationController* navigation = navigationController();
    return navigation && navigation->navigationBar()->isHidden();
}

void ArticleViewController::setNavigationBarHidden(bool hidden) {
    if (NavigationController* navigation = navigationController())
        navigation->navigationBar()->setHidden(hidden);
    // Showing the navigation bar always hides the back strip, so the two never show together.
    if (!hidden)
        setBackViewHidden(true);
}

void ArticleViewController::setBackViewHidden(bool hidden) {
    if (m_backView)
        m_backView->setHidden(hidden);
    if (m_backBar)
        m_backBar->setHidden(hidden);
}

QWidget* ArticleViewController::hudView() {
    NavigationController* navigation = navigationController();
    // The navigation controller's view when there is one, so that the message covers the whole
    // stack.
    return navigation ? navigation->view() : view();
}

int ArticleViewController::orientation() const {
    // Maps the window's orientation to the numbers used by ArticleTemplate: portrait 1, upside
    // down 2, landscape left 4; landscape right and unknown give 3, which counts as landscape.
    switch (Overlays::orientationOf(m_articleView1 ? m_articleView1->window() : nullptr)) {
    case InterfaceOrientation::Portrait:
        return 1;
    case InterfaceOrientation::PortraitUpsideDown:
        return 2;
    case InterfaceOrientation::LandscapeLeft:
        return 4;
    case InterfaceOrientation::LandscapeRight:
    case InterfaceOrientation::Unknown:
        break;
    }
    return 3;
}

void ArticleViewController::releaseFromList(QPointer<ArticleViewController>& article) {
    if (!article)
        return;
    // The player is stopped and detached at once, before the deferred delete, so it does not keep
    // playing meanwhile.
    if (ArticlePlayer* player = article->player()) {
        player->stop();
        article->setPlayer(nullptr);
    }
    article->deleteLater();
    // The caller's pointer is cleared so that it cannot release the same article twice.
    article = nullptr;
}
