#pragma once

#include "core/ItemRow.h"
#include "core/MediaDownloadEntry.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class BarButtonItem;
class QWidget;
class GlobalVariables;
class Timer;

// The download-all of one list (the home list or an item list): fetches the
// recording, the article page and the picture of every item into the cache
// folder so that the items can be read and heard offline. A press of the
// screen's download button starts it; a second press, the screen leaving,
// an article opened from the list or a new list stops it.
//
// Starting: no network shows "Network Error"; a network that is not Wi-Fi
// asks first (unless "mobileDownload" is set), and the answer is weighed
// against the state found when the question closes. The list is read after
// that: one entry per guid whose recording is not cached and whose size is
// within "downloadSizeLimit"; the content client's media downloads fetch
// what is missing, two at a time. Progress of the recordings lands in the
// entries; a once-a-second timer on the shared clock reports it
// (progressChanged) and ends the job when every entry is done or failed.
// While it runs the button shows "stopDownload", the shared spinner turns and
// the device stays awake.
//
// Each stored recording's rows are marked mediaCached once the file is in
// place, so the item is listed under "Downloaded" whichever list fetched it.
// Main thread only: the downloads report there.
class DownloadAllJob : public QObject {
    Q_OBJECT
public:
    static constexpr double kDefaultSizeLimitMB = 128;
    static constexpr qint64 kTimerIntervalMs = 1000;

    explicit DownloadAllJob(GlobalVariables& gVars, QObject* parent = nullptr);
    ~DownloadAllJob() override;

    // The items to fetch, read when a press starts the job.
    std::function<ItemRowList()> listItems;
    // The bar item that carries the download button; none: no image to change.
    std::function<BarButtonItem*()> rightBarItem;

    // The download button: starts the job, or stops it when it runs.
    void downloadFeeds();
    // Ends a running job: pending downloads are cancelled (nothing partial
    // stays in the cache folder) and the entries are dropped.
    void stopDownloadQueue();
    bool isDownloading() const { return m_downloading; }

    const QList<MediaDownloadEntry>& filesToDownload() const { return m_entries; }
    // The first entry of `guid`, or none.
    const MediaDownloadEntry* entryOf(const QString& guid) const;
    // A list shows the job: `reloadList` when it starts or stops, a redraw
    // of `rows` (the list's viewport, when there is one) every second.
    void showIn(QObject* context, std::function<void()> reloadList, std::function<QWidget*()> rows);

    // The timer's tick and the media downloads' reports.
    void downloadTimerTriggered();
    void onDownloadProgress(const QString& guid, const QString& fileType,
                            std::optional<double> progress);

    // The entries for `items`, and how many were skipped for their size.
    struct Plan {
        QList<MediaDownloadEntry> entries;
        int skipped = 0;
    };
    static Plan planFor(const ItemRowList& items, double limitMB,
                        const std::function<bool(const QString& cacheName)>& isCached,
                        const std::function<QString(const ItemRow&)>& pageAddress);
    // "downloadSizeLimit" as megabytes: the default when absent or not a number.
    static double sizeLimitOf(const QVariant& setting);

signals:
    // The job started or stopped: the list shows its rows again.
    void runningChanged(bool running);
    // Once a second while it runs: the visible rows show their entries again.
    void progressChanged();

private:
    bool mayUseNetwork();
    void start(const Plan& plan, double limitMB);
    void setButtonImage(const QString& name);
    void setSpinner(bool on);

    GlobalVariables& gVars;
    bool m_downloading = false;
    QList<MediaDownloadEntry> m_entries;
    std::unique_ptr<Timer> m_downloadTimer;
};
