#pragma once

#include <QColor>
#include <functional>

class FeedViewCell;
class LibraryListView;
class PullToRefresh;
class QAbstractItemModel;
class QObject;
class ThumbnailLoader;

// What the library screens (items, channels, favorites, home, radio groups)
// wire alike around their list: the rows FeedViewCell draws, the list's
// requests handed to the screen, the rows redrawn as their pictures arrive,
// and the pull-to-refresh. Main thread only; every connection ends with the
// screen object given as `context`.
class LibraryListWiring {
public:
    struct Handlers {
        std::function<void(int row)> openRow;
        std::function<void(int row)> deleteRow;
        // A pull or F5 while no reload runs; empty for a list without a refresh.
        std::function<void()> reload;
        std::function<bool()> isReloading;
        // The pull's time is up.
        std::function<void()> reloadDone;
    };
    // The handlers of a screen that names its list operations as the item
    // list does: didSelectRow, commitDelete, reloadTableViewDataSource,
    // isReloading and doneLoadingTableViewData.
    template <typename Screen> static Handlers of(Screen* screen) {
        return {[screen](int row) { screen->didSelectRow(row); },
                [screen](int row) { screen->commitDelete(row); },
                [screen] { screen->reloadTableViewDataSource(); },
                [screen] { return screen->isReloading(); },
                [screen] { screen->doneLoadingTableViewData(); }};
    }

    // Shows `model` in `table` with a FeedViewCell of the idiom's row heights
    // (60 on a tablet, 52 on a phone) reading `cellRole`, odd rows in `oddRows`.
    static FeedViewCell* showRows(LibraryListView& table, QAbstractItemModel* model,
                                  ThumbnailLoader& thumbnails, int cellRole, bool tablet,
                                  const QColor& oddRows);
    // Hands the table's row requests to the screen and redraws its rows as
    // thumbnails arrive.
    static void connectTable(LibraryListView& table, ThumbnailLoader& thumbnails, QObject* context,
                             const Handlers& handlers);
    // Lets `pull` ask whether a reload runs, start one, and end it.
    static void connectPull(PullToRefresh& pull, QObject* context, const Handlers& handlers);
};
