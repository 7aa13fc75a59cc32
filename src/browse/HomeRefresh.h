#pragma once

#include "browse/ListRequests.h"
#include "core/ItemRow.h"

#include <QObject>
#include <QSet>
#include <QString>

class GlobalVariables;

// The home screen's refresh and search without its widgets. A refresh asks
// for the latest items of all publishers and for the publisher list, on its
// own when the newest stored item is more than 36 hours away and on demand,
// but not again within the hour after a latest-items answer (the "lastUpdate"
// stamp; a failed request is said as such and sets no stamp). The search looks titles up on
// the device while there is no network, and asks the server otherwise.
// What to show is said through the signals. Main thread only; answers for a
// job that is gone are cancelled.
class HomeRefresh : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kStampKey = "lastUpdate";

    HomeRefresh(GlobalVariables& gVars, ListRequests& requests, QObject* parent = nullptr);
    ~HomeRefresh() override;

    // On appearing: refreshes when the library is empty or its newest item
    // is more than 36 hours from now.
    void checkRefresh();
    void doRefresh();
    // Searches titles for `text`.
    void search(const QString& text);

    // Whether a request of this job is still on its way.
    bool isRunning() const { return !m_pending.isEmpty(); }

    // The answers (public so that a test can play them).
    void onDoRefresh(const std::optional<FeedItem>& feed);
    void onRefreshPublishersCompleted(const std::optional<QVariantList>& answer);
    void onDoSearch(const std::optional<ItemRowList>& items, const QString& text);

signals:
    void textOverlay(const QString& text, int seconds);
    void spinnerOverlay(const QString& text, int seconds);
    // A latest-items answer (or its failure) has been stored: the list reloads.
    void itemsChanged();
    void publishersChanged();
    // A search found `items`; `title` is "Result for <text>".
    void searchResult(const ItemRowList& items, const QString& title);

private:
    void answered(ListRequests::Handle handle) { m_pending.remove(handle); }

    GlobalVariables& gVars;
    ListRequests& m_requests;
    QSet<ListRequests::Handle> m_pending;
};
