/*
 * Connects a library list view to its model, cell delegate, thumbnail loader and pull-to-refresh
 * control. showRows installs the delegate and model. connectTable and connectPull then route view
 * and gesture signals to the caller's Handlers, skipping any handler that is empty. Every
 * connection is made against the given context object, so it is dropped once that object is
 * destroyed.
 */
#include "core/LibraryListWiring.h"

#include "core/FeedViewCell.h"
#include "core/ThumbnailLoader.h"
#include "platform/LibraryListView.h"
#include "platform/PullToRefresh.h"

FeedViewCell* LibraryListWiring::showRows(LibraryListView& table, QAbstractItemModel* model,
                                          ThumbnailLoader& thumbnails, int cellRole, bool tablet,
                                          const QColor& oddRows) {
    // The delegate is parented to the table, which owns and deletes it; the returned pointer stays
    // valid only as long as the table.
    auto* cell = new FeedViewCell(thumbnails, cellRole, tablet, &table);
    cell->setRowHeight(tablet ? 60 : 52);
    cell->setOddRowColor(oddRows);
    table.setItemDelegate(cell);
    table.setModel(model);
    return cell;
}

void LibraryListWiring::connectTable(LibraryListView& table, ThumbnailLoader& thumbnails,
                                     QObject* context, const Handlers& handlers) {
    if (handlers.openRow)
        QObject::connect(&table, &LibraryListView::rowOpened, context, handlers.openRow);
    if (handlers.deleteRow)
        QObject::connect(&table, &LibraryListView::deleteRequested, context, handlers.deleteRow);
    if (handlers.reload) {
        QObject::connect(&table, &LibraryListView::refreshRequested, context,
                         [reload = handlers.reload, isReloading = handlers.isReloading] {
                             // Without an isReloading check the reload always runs; with one, a
                             // refresh request during a running reload is ignored.
                             if (!isReloading || !isReloading())
                                 reload();
                         });
    }
    QWidget* viewport = table.viewport();
    // Any thumbnail change repaints the whole viewport. The viewport is the connection's context,
    // so the connection ends together with the viewport.
    QObject::connect(&thumbnails, &ThumbnailLoader::thumbnailChanged, viewport,
                     [viewport] { viewport->update(); });
}

void LibraryListWiring::connectPull(PullToRefresh& pull, QObject* context,
                                    const Handlers& handlers) {
    // This is assigned even when empty, which clears any earlier loading check on the control.
    pull.isLoading = handlers.isReloading;
    if (handlers.reload)
        QObject::connect(&pull, &PullToRefresh::triggered, context, handlers.reload);
    if (handlers.reloadDone)
        QObject::connect(&pull, &PullToRefresh::loadingTimeUp, context, handlers.reloadDone);
}
