#pragma once

#include "core/ItemRow.h"
#include "core/dictionary/DictionarySetup.h"
#include "platform/ViewController.h"
#include "reader/ArticleAudioAddress.h"
#include "reader/ArticleLookupHooks.h"
#include "reader/ArticlePlayer.h"
#include "reader/ArticleShareInfo.h"
#include "reader/BridgeRequest.h"
#include "reader/PlayerBar.h"

#include <QByteArray>
#include <QPointer>
#include <QPushButton>
#include <QRect>
#include <functional>
#include <memory>
#include <optional>

class ArticleSocial;
class ArticleWebView;
class GlobalVariables;
class MoviePlayerViewController;
class MprisService;
class PlayerBarController;
class WordDownloads;
class WordSoundPlayer;

// The screen on which one article is read and heard. Every library list opens
// an article through it: it reads the item again from the library by guid,
// shows the page (the cached copy at once; else the loading page while the
// page downloads, then the article or the page's error message), answers the
// page's bridge calls, moves to the next article of the list it was opened
// from, shares the article and stores it as a favorite.
//
// The player bar (PlayerBar in footerView(), under the page) and the one
// player of the screen belong to a PlayerBarController, which the screen
// gives its hooks and its appearance; the page's paragraph calls go to it.
//
// Main thread only. Download answers for an article no longer on screen are
// dropped.
class ArticleViewController : public ViewController {
    Q_OBJECT
public:
    static constexpr const char* kPageView = "ArticleReader";
    // A video smaller than this many bytes is not offered.
    static constexpr qint64 kVideoMinimumBytes = 100000;
    static constexpr int kHudDelaySecs = 2;

    // `guid` is the article to show; `articleItem` the list's copy of it,
    // used when the library has no row for the guid. `channelName` is not
    // used: the channel's title is read from the library.
    ArticleViewController(const QString& guid, const QString& publisher, const QString& channel,
                          const QString& channelName,
                          const std::optional<ItemRow>& articleItem = std::nullopt,
                          QObject* parent = nullptr);
    ~ArticleViewController() override;

    // The list the screen was opened from, in screen order, for the next article.
    void setItems(const ItemRowList& items) { m_items = items; }
    const ItemRowList& items() const { return m_items; }

    QString stringChannelId;
    QString stringPublisher;   // the publisher's short name
    QString stringChannelName; // the channel's title, as shown in the page

    // The screen's one player, or none. A list that comes back on screen
    // stops it and drops it with setPlayer(nullptr).
    ArticlePlayer* player() const;
    void setPlayer(std::unique_ptr<ArticlePlayer> player);
    PlayerBarController& playerBarController() const { return *m_controller; }

    const ItemRow& item() const { return m_item; }
    QString stringGuid() const { return m_stringGuid; }

    // Shows the current item: title, page (cached or downloaded), favorite
    // and video state, share data; stores the item in the library.
    void loadArticle();
    // Moves to the entry after the current article in items(); false (and
    // nothing changes) when it is the last one, not in the list, or there is
    // no list.
    bool jumpToNextArticle();
    // jumpToNextArticle() when "general"/"autoPlayNext" is on; else false.
    bool playNextArticle();
    // Stops the live radio when it plays, before the article's own playback.
    void stopRadioPlayer();
    // The video button: the radio and the article's recording stop, and the
    // item's video plays full screen with its subtitles. The screen comes
    // back (and a cached recording plays again) when the video is left.
    void videoButtonPressed() { playVideo(); }
    void playVideo();
    // The full-screen video while it is shown, else none.
    MoviePlayerViewController* moviePlayerViewController() const;

    void setShareInfo();
    ArticleShareInfo shareInfo() const { return m_shareInfo; }
    // The share sheet points at `anchorRect` in `anchor` (the whole anchor
    // when empty), or at the navigation bar.
    void share(QWidget* anchor = nullptr, const QRect& anchorRect = QRect());
    // The sheet points at the bar's share button.
    void onMoreButtonPressed();
    // Stores the article as a favorite (or no longer one) and keeps item() in step;
    // a mark the library did not take leaves the star as it was and says why.
    void setFavorite(bool favorite);

    // Shows or hides the navigation bar; the back overlay shows exactly while
    // the bar is hidden.
    void onDoubleTap();
    void backButtonPressed();

    // A page received (or nothing when the download failed): a message in the
    // page now shown, or the article filled from the template.
    void onCompletedDownloadFile(const std::optional<QByteArray>& data);
    // A call of the page; answers whether the function is known.
    bool bridgeToObjc(const BridgeRequest& request);

    // The last known playing position, asking the page when it is 0; the
    // recording's length.
    float getCurrentTime();
    float getDuration();
    // The window turned between portrait and landscape: while playing past
    // 3 seconds the page goes to the current paragraph again.
    void didRotateFromInterfaceOrientation(int previousOrientation);

    // The address a new player of the current item requests.
    QString audioAddress() const;
    // A list showing again after opening `article`: its player stops and is
    // dropped, and the screen goes (later, as it may still be on its way out).
    static void releaseFromList(QPointer<ArticleViewController>& article);

    // Seams for tests and for start-up. The factory makes the article's
    // player (the audio facade by default).
    using PlayerFactory =
        std::function<std::unique_ptr<ArticlePlayer>(const QString& url, const QString& guid)>;
    void setPlayerFactory(PlayerFactory factory) { m_playerFactory = std::move(factory); }
    void setRandomSource(ArticleAudioAddress::RandomSource random) { m_random = std::move(random); }
    void setSocial(ArticleSocial* social) { m_social = social; }
    // Given to the page's word lookup when the view loads; a share left
    // empty goes to the facade set with setSocial().
    ArticleLookupHooks lookupHooks;
    // The dictionary and sound downloads and the word player behind the
    // popover's speaker and the dictionary offer (made with the view).
    WordDownloads* wordDownloads() const { return m_wordDownloads; }
    WordSoundPlayer* wordSoundPlayer() const { return m_wordSoundPlayer; }
    // Makes the settings screen that the player bar's settings button opens
    // (kept once made); without it the button opens nothing.
    std::function<ViewController*()> openSettingsScreen;

    // Valid once the view is loaded.
    ArticleWebView* articleView1() const { return m_articleView1; }
    QWidget* footerView() const { return m_footerView; }
    PlayerBar* playerBar() const { return m_playerBar; }
    QPushButton* backView() const { return m_backView; }

    static bool isVideoEnabled(const ItemRow& item);
    static bool isFavorite(const ItemRow& item);

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // While the settings screen opened from the player bar is on top; the
    // next appearance then only lays the player bar out again.
    bool isSettingPageActive() const;

signals:
    // The current item changed (a next article); its page is on the way.
    void articleChanged(const QString& guid);

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;
    // The player bar: a keyboard user starts on Play, not on the way back.
    QWidget* firstFocusWidget() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setUpWordDownloads(ArticleLookupHooks& hooks);
    // The word lookup follows the current translation language and
    // Dictionary switch (a change made from the settings screen over this
    // one reaches it when it shows again and with each article).
    void followDictionary();
    void handDictionaryToDownloads();
    QWidget* hudView();
    bool isNavigationBarHidden() const;
    void setNavigationBarHidden(bool hidden);
    void setBackViewHidden(bool hidden);
    int orientation() const;
    // The loading page, filled for the current item.
    void showLoadingPage();
    // Runs a message script in this article's page, else in the loading page.
    void showMessage(const QString& script);
    // A new article's page resets the player bar; a page shown again for
    // changed settings keeps the player bar, keeps the page read until its
    // successor comes, and goes to the paragraph being read. The loading page
    // resets the player bar too, but Play and the slider wait for the page.
    enum class PageLoad { NewArticle, SettingsChanged, LoadingPage };
    // The current item's page: the stored one, else fetched (with the loading
    // page meanwhile for a new article).
    void loadPage(PageLoad load);
    void showPage(const std::optional<QByteArray>& data, PageLoad load);
    // Back from the settings screen: a changed font, font size or translation
    // language shows in the page.
    void followPageSettings();
    void installPlayerBarHooks();
    // The desktop's media controls show the article on screen.
    void showRemoteControlTrack();
    void openSettings();

    GlobalVariables& gVars;
    ItemRow m_item;
    ItemRowList m_items;
    QString m_stringGuid;
    ArticleShareInfo m_shareInfo;
    ArticleAudioAddress::RandomSource m_random = ArticleAudioAddress::systemRandom();
    ArticleSocial* m_social; // the facade unless a test hands in its own
    PlayerFactory m_playerFactory;
    std::unique_ptr<PlayerBarController> m_controller;
    MprisService* m_remoteControl = nullptr;
    QPointer<ViewController> m_settingsScreen;
    QPointer<MoviePlayerViewController> m_moviePlayer;
    int m_orientation = 0;
    // Changes with every loadArticle(), so that a late download answer for
    // another article is not shown.
    quint64 m_loadSerial = 0;
    // What the page shown was filled with.
    struct PageSettings {
        QString css;
        QString language;
    };
    PageSettings m_pageSettings;
    // The translation language of the page shown, as the page records it;
    // empty until this article's first page shows.
    QString m_shownLanguage;

    QPointer<ArticleWebView> m_articleView1;
    WordDownloads* m_wordDownloads = nullptr;               // a child of this screen
    std::optional<DictionaryFollower> m_dictionaryFollower; // made with the view
    WordSoundPlayer* m_wordSoundPlayer = nullptr;           // a child of this screen
    QPointer<QWidget> m_footerView;
    QPointer<QWidget> m_backBar;
    QPointer<QPushButton> m_backView;
    QPointer<PlayerBar> m_playerBar;
};
