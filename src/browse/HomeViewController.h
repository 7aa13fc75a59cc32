#pragma once

#include "core/LibraryListWiring.h"
#include "core/library/HomeQueries.h"
#include "platform/ViewController.h"

#include <QPointer>
#include <functional>
#include <memory>

class BarButtonItem;
class DownloadAllJob;
class ContentListRequests;
class FeedViewCell;
class FeedViewController;
class FilterBarFader;
class GlobalVariables;
class HomeListModel;
class HomeRefresh;
class LibraryListView;
class PublishersCell;
class PullToRefresh;
class QLineEdit;
class SettingBar;
class ThumbnailLoader;

// The root screen: a row of publisher buttons and the newest items of all
// publishers (at most 40) under the filter of the floating filter bar. On a
// phone one table holds both; on a tablet the table holds the buttons in a
// 320-point column and the screen's item list is the pane to its right. The
// screen refreshes from the content server (by itself when the library is
// stale, by its refresh button and by a pull), searches titles, opens items
// and deletes them. Its decisions live in HomeQueries, HomeRefresh,
// PublishersCell and FilterBarFader; this class places and connects them.
class HomeViewController : public ViewController {
    Q_OBJECT
public:
    explicit HomeViewController(QObject* parent = nullptr);
    ~HomeViewController() override;

    // A publisher button's code and the tapped button, for the application
    // to enter that publisher (or act on a special code).
    std::function<void(const QString& code, QWidget* button)> enterChannel;
    // Makes the first-run instruction overlay; none until that screen exists.
    std::function<ViewController*(QObject* parent)> makeInstructionView;

    FeedViewController* feedViewController() const { return m_feedViewController; }
    QPointer<ViewController> articleView; // opened from here, until the screen shows again
    QList<PublisherRecord> publiserButtons;

    SettingBar* settingBar() const { return m_settingBar; }
    FilterBarFader* fader() const { return m_fader.get(); }
    HomeRefresh* refresh() const { return m_refresh.get(); }
    HomeListModel* model() const { return m_model; }
    LibraryListView* table() const { return m_table; }
    PublishersCell* publishersCell() const { return m_publishersCell; }
    PullToRefresh* pullToRefresh() const { return m_pull; }
    QLineEdit* searchBox() const { return m_searchBox; }
    BarButtonItem* refreshButton() const { return m_refreshButton; }
    // The download-all of the home list; on a tablet the item pane's runs instead.
    BarButtonItem* downloadButton() const { return m_downloadButton; }
    DownloadAllJob* downloadJob() const { return m_download; }
    void downloadFeeds();
    void stopDownloadQueue();
    BarButtonItem* getRightBarItem();
    ViewController* instructionView() const { return m_instructionView; }

    void loadPublisherItems();
    // The table again: publisher row, header and items of the current filter.
    void reloadData();
    // Tablet: the pane shows the home list of the current filter.
    void updateIpadHomeArticles();
    void setNavigationBarButton();

    void doRefresh();
    void checkRefresh();
    // Opens the item at `itemIndex` of the home list (a tap, Return).
    void didSelectItem(int itemIndex);
    // Deletes the item at `itemIndex` (context menu and Delete key).
    void commitDelete(int itemIndex);

    void addSearchBar();
    void searchBarSearchButtonClicked();
    void searchBarCancelButtonClicked();
    void onDoSearch(const ItemRowList& items, const QString& title);

    void reloadTableViewDataSource();
    void doneLoadingTableViewData();
    bool isReloading() const { return m_reloading; }

    void showInstructionView();

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

protected:
    QWidget* loadView() override;
    QWidget* firstFocusWidget() override;
    void viewDidLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isTablet() const;
    LibraryListWiring::Handlers listHandlers();
    void filterChanged();
    void showSearchBox(bool focus);
    void layoutPublishersRow();
    void placeListBelowFilterBar();

    GlobalVariables& gVars;
    std::unique_ptr<ContentListRequests> m_requests;
    std::unique_ptr<HomeRefresh> m_refresh;
    std::unique_ptr<FilterBarFader> m_fader;
    HomeListModel* m_model;
    ThumbnailLoader* m_thumbnails;
    PullToRefresh* m_pull;
    FeedViewController* m_feedViewController;
    DownloadAllJob* m_download;
    SettingBar* m_settingBar = nullptr;
    LibraryListView* m_table = nullptr;
    bool m_searchGaveWay = false;
    FeedViewCell* m_cell = nullptr;
    PublishersCell* m_publishersCell = nullptr;
    QWidget* m_listColumn = nullptr;
    bool m_listBelowFilterBar = false;
    QLineEdit* m_searchBox = nullptr;
    BarButtonItem* m_refreshButton = nullptr;
    BarButtonItem* m_downloadButton = nullptr;
    QPointer<ViewController> m_instructionView;
    bool m_reloading = false;
    // The filter whose rows the list shows, so that a write of the same
    // filter (every activation writes "0") reloads nothing.
    int m_shownFilter = 0;
    // Set by the load in viewDidLoad, so that the first appearance, which
    // follows at once, does not read the same rows again.
    bool m_loadedForAppearance = false;
    // Tablet: the pane shows a search's answer, not the home list.
    bool m_paneShowsResult = false;
};
