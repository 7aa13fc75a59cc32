/*
 * Runs the home screen's refresh and search requests through ListRequests and turns their answers
 * into storage writes and signals. Each request's handle sits in m_pending from the call until its
 * callback calls answered, so isRunning reflects any outstanding request, and the destructor
 * cancels what is left. The "lastUpdate" stamp in the system settings gates doRefresh. The
 * latest-items answer writes the stamp, stores the items and updates each touched channel, while
 * the publisher answer is merged on its own.
 */
#include "browse/HomeRefresh.h"

#include "browse/AutomaticRefresh.h"
#include "browse/HomeAddresses.h"
#include "core/GlobalVariables.h"
#include "core/RefreshStamp.h"
#include "core/library/HomeQueries.h"
#include "core/library/ItemUpsert.h"
#include "core/library/LibraryQueries.h"
#include "core/library/PublisherMerge.h"
#include "platform/Localization.h"

#include <SQLiteCpp/Database.h>
#include <memory>

HomeRefresh::HomeRefresh(GlobalVariables& globals, ListRequests& requests, QObject* parent)
    : QObject(parent), gVars(globals), m_requests(requests) {}

HomeRefresh::~HomeRefresh() {
    // Each request still pending has a callback that captures this, so its handle is cancelled
    // here.
    for (const auto handle : std::as_const(m_pending))
        m_requests.cancel(handle);
}

void HomeRefresh::checkRefresh() {
    // Without a database there is no automatic refresh at all.
    if (!gVars.database())
        return;
    if (AutomaticRefresh::isDue(HomeQueries::newestPubDate(*gVars.database()).value(),
                                gVars.clock().now()))
        doRefresh();
}

void HomeRefresh::doRefresh() {
    const QVariant stamp = gVars.getSettingItemValue("system", kStampKey, "", SettingType::Text);
    // A stamp still fresh reports success without sending any request.
    if (RefreshStamp::isFresh(stamp, gVars.clock().now())) {
        emit textOverlay(localized("Refresh completed!"), 2);
        return;
    }
    emit spinnerOverlay(localized("Refreshing latest articles..."), 2);
    // The handle is held in a shared_ptr because the callback is made before requestFeeds returns
    // the handle; the callback reads it later through the pointer.
    auto items = std::make_shared<ListRequests::Handle>(0);
    *items =
        m_requests.requestFeeds(QString(), HomeAddresses::latestItems(gVars), QString(), QVariant(),
                                [this, items](const std::optional<FeedItem>& feed) {
                                    answered(*items);
                                    onDoRefresh(feed);
                                });
    m_pending.insert(*items);
    // The two requests are independent: each answer is handled alone, in whichever order they
    // arrive.
    auto publishers = std::make_shared<ListRequests::Handle>(0);
    *publishers =
        m_requests.requestChannels(HomeAddresses::publishers(gVars),
                                   [this, publishers](const std::optional<QVariantList>& answer) {
                                       answered(*publishers);
                                       onRefreshPublishersCompleted(answer);
                                   });
    m_pending.insert(*publishers);
}

void HomeRefresh::onDoRefresh(const std::optional<FeedItem>& feed) {
    // A failed request is said as such and leaves the stamp alone, so that
    // the next press (and the next automatic refresh) asks again.
    if (!feed) {
        emit textOverlay(localized("Refresh failed!"), 2);
        emit itemsChanged();
        return;
    }
    emit textOverlay(localized("Refresh completed!"), 2);
    // The stamp is written only after a successful answer, with the clock's current time.
    gVars.setSettingItemValue("system", kStampKey, "", RefreshStamp::format(gVars.clock().now()));
    gVars.saveUserData(1);
    if (gVars.database()) {
        // storeHomeItems returns the channels it touched; each one is updated with the caches path
        // and the limit from maxItemsInChannel.
        const QStringList channels = ItemUpsert::storeHomeItems(*gVars.database(), feed->items);
        for (const QString& channel : channels)
            LibraryQueries::updateChannel(*gVars.database(), gVars.device().stringCachesPath,
                                          channel, LibraryQueries::maxItemsInChannel(gVars));
    }
    emit itemsChanged();
}

void HomeRefresh::onRefreshPublishersCompleted(const std::optional<QVariantList>& answer) {
    // A failed answer, or no database, drops the publisher list without any overlay.
    if (!answer || !gVars.database())
        return;
    PublisherMerge::merge(*gVars.database(), *answer);
    emit publishersChanged();
}

void HomeRefresh::search(const QString& text) {
    if (gVars.stringNetwork() == "NO") {
        // The result first: an overlay stays with the screen it was shown on.
        const ItemRowList rows = gVars.database()
                                     ? HomeQueries::searchTitles(*gVars.database(), text).value()
                                     : ItemRowList();
        // An empty result on the device emits no searchResult, only the "No Network" overlay.
        if (!rows.isEmpty())
            onDoSearch(rows, text);
        emit textOverlay(localized("No Network, Searching on device..."), 3);
        return;
    }
    emit textOverlay(localized("Searching..."), 2);
    auto handle = std::make_shared<ListRequests::Handle>(0);
    *handle = m_requests.requestFeeds(QString(), HomeAddresses::search(gVars, text), QString(),
                                      QVariant(),
                                      [this, handle, text](const std::optional<FeedItem>& feed) {
                                          answered(*handle);
                                          if (!feed) {
                                              onDoSearch(std::nullopt, text);
                                              return;
                                          }
                                          ItemRowList rows;
                                          // Entries that are not maps are skipped: a feed of three
                                          // entries with one string gives two rows.
                                          for (const QVariant& item : feed->items)
                                              if (item.typeId() == QMetaType::QVariantMap)
                                                  rows << ItemRow::fromMap(item.toMap());
                                          onDoSearch(rows, text);
                                      });
    m_pending.insert(*handle);
}

void HomeRefresh::onDoSearch(const std::optional<ItemRowList>& items, const QString& text) {
    // nullopt means the request failed; an empty list still emits searchResult with no rows.
    if (!items) {
        emit textOverlay(localized("Search failed!"), 2);
        return;
    }
    // A phone shows the result on a screen of its own, which an overlay shown
    // before it would not stay over.
    emit searchResult(*items, LocalizedFormat("Result for %@", text));
    // Offline, search itself shows the "No Network" overlay after this, so no second overlay is
    // shown.
    if (gVars.stringNetwork() != "NO")
        emit textOverlay(localized("Search completed!"), 2);
}
