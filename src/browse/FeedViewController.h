#pragma once

#include "core/ItemRow.h"
#include "platform/ViewController.h"

#include <QList>
#include <QPointer>
#include <functional>
#include <memory>

class BarButtonItem;
class DownloadAllJob;
class FeedViewCell;
class GlobalVariables;
class ItemListModel;
class LibraryListView;
class NavigationController;
class PullToRefresh;
class QLabel;
class ThumbnailLoader;

// The item list: the items of one channel (channel mode) or a list handed
// over by its owner, a search result say (given-list mode). A row opens its
// article with the whole list for next-article navigation; a row can be
// deleted; a pull refreshes through the owner. Two screens own one each for
// the life of the process: the channel list and the home screen. On a phone
// the owner pushes it; on a tablet it is the owner's right-hand pane.
class FeedViewController : public ViewController {
    Q_OBJECT
public:
    // `items` is not used (the owners hand a list over with setItems); the
    // title is kept but shown only when the owner sets it as the screen's.
    FeedViewController(const ItemRowList& items, qint64 index, const QString& title,
                       QObject* parent = nullptr);
    ~FeedViewController() override;

    // The owning screen (not owned); a pull asks it to refresh: the channel
    // list refreshes the channel at itemIndex, any other owner runs
    // onOwnerRefresh.
    QPointer<ViewController> parentDelegate;
    std::function<void()> onOwnerRefresh;

    qint64 itemIndex = -1;                // row of the shown channel in the channel list
    QString stringPublisher;              // short name: the rows' badge, handed to the article
    QString stringChannelId;              // the shown channel (channel mode)
    QString stringChannelName;            // page name for usage reports
    QString stringSectionTitle;           // section header, shown on a tablet only
    QPointer<ViewController> articleView; // opened from here, until the list shows again

    void setItems(const ItemRowList& items);
    const ItemRowList& items() const { return m_items; }
    bool isGivenListMode() const { return !m_items.isEmpty(); }

    // Reads the rows again and redraws them.
    void reloadData();
    // Shows a search's answer under `title`: in its pane on a tablet, else
    // pushed onto `nav` (a second answer refills the list already shown).
    // An answer with rows takes the focus from `field`, the search field,
    // while it holds it, on its first row.
    void showSearchResult(const ItemRowList& items, const QString& title, NavigationController* nav,
                          QWidget* field = nullptr);
    // Opens the row's article (a tap, Return, or the accessory button).
    void didSelectRow(int row);
    // Deletes the row's item (context menu and Delete key).
    void commitDelete(int row);
    // The download button: the download-all of the shown list, or its stop.
    void downloadFeeds();
    // Ends a running download-all.
    void stopDownloadQueue();
    DownloadAllJob* downloadJob() const { return m_download; }
    // The bar item of the download button: on a tablet the owner's right
    // item (the list is its pane), on a phone the list's own.
    BarButtonItem* getRightBarItem();
    BarButtonItem* downloadButton() const { return m_downloadButton; }

    // The pull-to-refresh: starts the owner's refresh, and 2 seconds later
    // ends the pull and reloads.
    void reloadTableViewDataSource();
    void doneLoadingTableViewData();
    bool isReloading() const { return m_reloading; }

    ItemListModel* model() const { return m_model; }
    LibraryListView* table() const { return m_table; }
    PullToRefresh* pullToRefresh() const { return m_pull; }

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;

private:
    bool isTablet() const;
    // The screen whose bar and navigation the list uses: on a tablet its
    // owner (the list is a pane), else the list itself.
    ViewController* host();
    // The items the download-all fetches: the given list, else the channel's.
    ItemRowList downloadItems() const;

    GlobalVariables& gVars;
    QString m_initialTitle;
    ItemRowList m_items;
    ItemListModel* m_model;
    ThumbnailLoader* m_thumbnails;
    PullToRefresh* m_pull;
    DownloadAllJob* m_download;
    BarButtonItem* m_downloadButton = nullptr;
    FeedViewCell* m_cell = nullptr;
    LibraryListView* m_table = nullptr;
    QLabel* m_sectionHeader = nullptr;
    bool m_reloading = false;
};
