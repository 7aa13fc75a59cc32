/*
 * Runs "download all" for the shown item list. downloadFeeds checks the connection and the
 * cellular permission, planFor picks the uncached recordings, pictures and pages, and start hands
 * them to the shared media download queue. onDownloadProgress records per-guid recording progress,
 * while a timer emits progressChanged and stops the run once every entry is finished. While
 * m_downloading is true, downloadFeeds acts as the stop action, and stopDownloadQueue and the
 * destructor stop the timer, the queue, the spinner and the idle-mode setting. The host supplies
 * listItems and rightBarItem, and showIn connects the signals to its list.
 */
#include "browse/DownloadAllJob.h"

#include "core/ArticlePageAddress.h"
#include "core/CacheFiles.h"
#include "core/ContentClients.h"
#include "core/GlobalVariables.h"
#include "core/library/ItemQueries.h"
#include "platform/ActivityIndicator.h"
#include "platform/AlertView.h"
#include "platform/BarButtonItem.h"
#include "platform/Localization.h"
#include "platform/ObservingEvent.h"
#include "platform/Timer.h"

#include <QPointer>
#include <QSet>

namespace {

// Decimal megabytes: an audioSize of "60000000" bytes is 60 MB.
constexpr double kBytesPerMB = 1000000.0;

// The values follow the button order of the prompt in mayUseNetwork: the cancel button "No" first,
// then the two others.
enum PromptButton { kNo = 0, kYes = 1, kYesAndDontAsk = 2 };

bool isFinished(const MediaDownloadEntry& entry) {
    // -1 marks an entry with no recording or a failed one, so it counts as done; an entry with
    // unknown length stays unfinished until 1 arrives.
    return entry.precent >= 1 || entry.precent < 0;
}

} // namespace

DownloadAllJob::DownloadAllJob(GlobalVariables& globals, QObject* parent)
    : QObject(parent), gVars(globals) {}

DownloadAllJob::~DownloadAllJob() {
    // The screen is going away: nothing to show, but nothing may keep running.
    if (!m_downloading)
        return;
    m_downloadTimer.reset();
    gVars.contentClients().downloads().stopMediaDownloadQueue();
    setSpinner(false);
    GlobalVariables::disableIdleMode(false);
}

double DownloadAllJob::sizeLimitOf(const QVariant& setting) {
    bool ok = false;
    const double limit = setting.toString().toDouble(&ok);
    // A setting that is empty or not a number falls back to the default; "50" gives 50.
    return ok ? limit : kDefaultSizeLimitMB;
}

DownloadAllJob::Plan
DownloadAllJob::planFor(const ItemRowList& items, double limitMB,
                        const std::function<bool(const QString&)>& isCached,
                        const std::function<QString(const ItemRow&)>& pageAddress) {
    Plan plan;
    QSet<QString> seen;
    for (const ItemRow& item : items) {
        // A guid names the files; a list that holds one twice fetches it once.
        if (item.guid.isEmpty() || seen.contains(item.guid))
            continue;
        seen.insert(item.guid);
        // An item with no stated size is never skipped; with a limit of 50, a size of "60000000"
        // is 60 MB and is only counted as skipped.
        if (!item.audioSize.isEmpty() && item.audioSize.toDouble() / kBytesPerMB > limitMB) {
            ++plan.skipped;
            continue;
        }
        // A stored recording drops the whole item, so a missing picture or page for it is not
        // fetched here either.
        if (isCached(CacheFiles::recordingName(item.guid)))
            continue;
        MediaDownloadEntry entry;
        entry.guid = item.guid;
        entry.audio = item.audio;
        // Without a recording to fetch there is no progress to wait for.
        if (entry.audio.isEmpty())
            entry.precent = -1;
        if (!item.image.isEmpty() && !isCached(CacheFiles::pictureName(item.image)))
            entry.image = item.image;
        if (!isCached(CacheFiles::pageName(item.guid)))
            entry.html = pageAddress(item);
        plan.entries.append(entry);
    }
    return plan;
}

void DownloadAllJob::showIn(QObject* context, std::function<void()> reloadList,
                            std::function<QWidget*()> rows) {
    // context bounds both connections; a start or stop reloads the list, while progress only
    // repaints the row widget, when there is one.
    connect(this, &DownloadAllJob::runningChanged, context, [reloadList] { reloadList(); });
    connect(this, &DownloadAllJob::progressChanged, context, [rows] {
        if (QWidget* shown = rows())
            shown->update();
    });
}

// The pointer lasts only until m_entries is replaced by start or cleared by stopDownloadQueue.
const MediaDownloadEntry* DownloadAllJob::entryOf(const QString& guid) const {
    for (const MediaDownloadEntry& entry : m_entries)
        if (entry.guid == guid)
            return &entry;
    return nullptr;
}

// "NO" means no connection at all; any other known kind but "WIFI" asks first unless
// mobileDownload is set to 1.
bool DownloadAllJob::mayUseNetwork() {
    AlertPresenter& alerts = *gVars.platform().alerts;
    auto noNetwork = [&] {
        if (gVars.stringNetwork() != QLatin1String("NO"))
            return false;
        alerts.show(AlertView::make(localized("Network Error"),
                                    localized("No internet connection."), localized("OK")));
        return true;
    };
    auto asksFirst = [&] {
        const QString kind = gVars.stringNetwork();
        return !kind.isEmpty() && kind != QLatin1String("WIFI") &&
               gVars.getSettingItemValue("general", "mobileDownload", "", SettingType::Number)
                       .toInt() != 1;
    };
    // While the kind is not known yet, the connection counts as working.
    if (noNetwork())
        return false;
    if (!asksFirst())
        return true;
    // The prompt runs a nested loop, which may destroy this job; the QPointer shows whether it
    // still exists.
    QPointer<DownloadAllJob> self(this);
    const int answer = alerts.showModal(
        AlertView::make(localized("Information"),
                        localized("Are you sure use the cellular network connection to download?"),
                        localized("No"), {localized("Yes"), localized("Yes and Don't ask again")}));
    // The question waited in a nested loop: the screen, the job and the
    // connection may all have changed meanwhile.
    if (!self || answer == kNo || m_downloading)
        return false;
    if (answer == kYesAndDontAsk) {
        gVars.setSettingItemValue("general", "mobileDownload", "", true);
        gVars.saveUserData(1);
    }
    return !noNetwork();
}

void DownloadAllJob::downloadFeeds() {
    if (m_downloading) {
        stopDownloadQueue();
        return;
    }
    // This is reset before the network checks, so it is cleared even when no download starts.
    if (gVars.observingEvent())
        gVars.observingEvent()->setValue("onShowDownloadOnlyChanged", "0");
    if (!mayUseNetwork())
        return;
    const double limit = sizeLimitOf(
        gVars.getSettingItemValue("general", "downloadSizeLimit", "", SettingType::Text));
    const QString caches = gVars.device().stringCachesPath;
    // Without listItems the plan is empty and start does nothing.
    const Plan plan = planFor(
        listItems ? listItems() : ItemRowList(), limit,
        [&caches](const QString& name) { return CacheFiles::hasFile(caches, name); },
        [this](const ItemRow& item) {
            return ArticlePageAddress::of(gVars, item.guid, item.channel);
        });
    start(plan, limit);
}

void DownloadAllJob::start(const Plan& plan, double limitMB) {
    // A plan whose items were all skipped is empty too, so then no skip notice is shown either.
    if (plan.entries.isEmpty())
        return;
    m_entries = plan.entries;
    m_downloading = true;
    gVars.contentClients().downloads().downloadMedia(
        m_entries, this,
        [this](const QString& guid, const QString& type, std::optional<double> progress) {
            onDownloadProgress(guid, type, progress);
        });
    // Resetting m_downloadTimer destroys the timer and its connection, which is how both stop
    // paths end the polling.
    m_downloadTimer = std::make_unique<Timer>(gVars.clock());
    m_downloadTimer->setInterval(kTimerIntervalMs);
    connect(m_downloadTimer.get(), &Timer::timeout, this, &DownloadAllJob::downloadTimerTriggered);
    m_downloadTimer->start();
    setButtonImage("stopDownload");
    setSpinner(true);
    GlobalVariables::disableIdleMode(true);
    emit runningChanged(true);
    // The limit is cut to a whole number in the notice: 2.5 MB shows as 2MB.
    if (plan.skipped > 0)
        gVars.platform().alerts->show(AlertView::make(
            localized("Information"),
            LocalizedFormat("We skipped download %d files, which size exceeds %dMB, You can "
                            "change the limit in settings page.",
                            plan.skipped, int(limitMB)),
            localized("OK")));
}

void DownloadAllJob::onDownloadProgress(const QString& guid, const QString& fileType,
                                        std::optional<double> progress) {
    // Only recording progress is tracked, so a run ends on recordings alone, whatever the state of
    // pictures and pages.
    if (fileType != QLatin1String("mp3"))
        return;
    for (MediaDownloadEntry& entry : m_entries) {
        if (entry.guid != guid)
            continue;
        if (!progress) {
            entry.precent = -1;
        } else if (*progress < 0) {
            entry.lengthUnknown = true;
        } else {
            entry.precent = *progress;
        }
        break;
    }
    // 1 comes only once the recording is stored and checked; the mark
    // follows the file, never a promise of it.
    if (!progress || *progress < 1 || !gVars.database())
        return;
    if (CacheFiles::hasFile(gVars.device().stringCachesPath, CacheFiles::recordingName(guid)))
        ItemQueries::markMediaCached(*gVars.database(), guid);
}

void DownloadAllJob::downloadTimerTriggered() {
    // After a stop, a pending tick changes nothing.
    if (!m_downloading)
        return;
    const bool allFinished = std::all_of(m_entries.cbegin(), m_entries.cend(), isFinished);
    if (allFinished) {
        stopDownloadQueue();
        return;
    }
    emit progressChanged();
}

void DownloadAllJob::stopDownloadQueue() {
    // Calling it twice is harmless; m_downloading goes false first, and runningChanged lets the
    // list show the stopped state.
    if (!m_downloading)
        return;
    m_downloading = false;
    setButtonImage("download");
    setSpinner(false);
    m_downloadTimer.reset();
    gVars.contentClients().downloads().stopMediaDownloadQueue();
    m_entries.clear();
    emit runningChanged(false);
    GlobalVariables::disableIdleMode(false);
}

void DownloadAllJob::setButtonImage(const QString& name) {
    if (BarButtonItem* item = rightBarItem ? rightBarItem() : nullptr) {
        item->setImageName(name);
        // The accessible name follows the image, so assistive text matches the button's current
        // action.
        item->setAccessibleName(name == QLatin1String("download") ? localized("Download All")
                                                                  : localized("Stop Download"));
    }
}

void DownloadAllJob::setSpinner(bool on) {
    if (gVars.activityIndicator())
        gVars.activityIndicator()->setAnimating(on);
}
