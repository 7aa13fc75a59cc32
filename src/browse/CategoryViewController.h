#pragma once

#include "core/ItemRow.h"
#include "platform/ViewController.h"

#include <QPointer>
#include <memory>
#include <optional>

class BarButtonItem;
class ChannelListModel;
class ContentListRequests;
class FeedViewCell;
class FeedViewController;
class GlobalVariables;
class LibraryListView;
class PullToRefresh;
class QLineEdit;
class RefreshJob;
class ThumbnailLoader;

// The channel list of one publisher, first tab of the publisher's tab bar:
// its live channels, one row each. A row opens the channel's items in the
// screen's one item list, pushed on a phone and shown as a right-hand pane on
// a tablet. The screen also searches the publisher's items (on the device
// without network, else on the content server), deletes channels, refreshes
// channels and items (RefreshJob) and leads back to the publishers. The
// application delegate hands it the publisher at each entry and asks it to
// load.
class CategoryViewController : public ViewController {
    Q_OBJECT
public:
    explicit CategoryViewController(QObject* parent = nullptr);
    ~CategoryViewController() override;

    QString stringPublisher;   // short name
    QString stringPublisherId; // id in the library, as text

    FeedViewController* feedViewController() const { return m_feedViewController; }
    RefreshJob* refreshJob() const { return m_refresh.get(); }
    ChannelListModel* model() const { return m_model; }
    LibraryListView* table() const { return m_table; }
    QLineEdit* searchBox() const { return m_searchBox; }
    PullToRefresh* pullToRefresh() const { return m_pull; }
    BarButtonItem* getRightBarItem();

    void loadChannel();
    void backToPublisher();

    // A full refresh, or the stop of the running one.
    void refreshCategory();
    // The items of the channel at `row`.
    void refreshOneCategory(qint64 row);

    // Opens the channel at `row` in the item list (a tap or Return).
    void didSelectRow(int row);
    // Deletes the channel at `row` (context menu and Delete key).
    void commitDelete(int row);

    // Searches the publisher's items for the search box's text.
    void searchBarSearchButtonClicked();
    void searchBarCancelButtonClicked();
    // Shows a result in the item list; none means the search failed.
    void onDoSearch(const std::optional<ItemRowList>& result);

    void reloadTableViewDataSource();
    void doneLoadingTableViewData();
    bool isReloading() const { return m_reloading; }

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

signals:
    void channelLoaded(const QString& publisher);

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;

private:
    // Tablet: the item pane shows the publisher's first live channel.
    void showFirstChannelInPane();
    // Tablet: the list highlights the channel the pane shows, or none.
    void showPaneChannelInList();
    bool isTablet() const;
    void showText(const QString& text, int delay = 2);
    void setActivity(bool animating);
    void addSearchBar();
    void showSearchBox(bool focus);

    GlobalVariables& gVars;
    std::unique_ptr<ContentListRequests> m_requests;
    std::unique_ptr<RefreshJob> m_refresh;
    ChannelListModel* m_model;
    ThumbnailLoader* m_thumbnails;
    PullToRefresh* m_pull;
    FeedViewController* m_feedViewController;
    BarButtonItem* m_refreshButton = nullptr;
    BarButtonItem* m_backButton = nullptr;
    LibraryListView* m_table = nullptr;
    FeedViewCell* m_cell = nullptr;
    QLineEdit* m_searchBox = nullptr;
    QWidget* m_listColumn = nullptr;
    bool m_reloading = false;
    bool m_loaded = false;
};
