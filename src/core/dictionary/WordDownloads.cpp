/*
 * Runs one owner's dictionary and sound downloads as a chain of calls on the main thread. An offer
 * alert leads to alertViewClickedButtonAtIndex, which starts a fetch through the shared download
 * client. The matching completion handler then unpacks the archive: createDictionary does it in
 * place, while expandSoundFiles hands it to the worker, whose result comes back to
 * finishExpanding. The flags m_running, m_hudReference and m_offerShown, and the single
 * stringDownloadUrl, are shared by every step and decide whether a new offer or fetch may start.
 */
#include "core/dictionary/WordDownloads.h"

#include "core/ContentClients.h"
#include "core/GlobalVariables.h"
#include "core/SettingsStore.h"
#include "core/dictionary/ArchiveUnpacking.h"
#include "core/dictionary/DictionaryDatabase.h"
#include "platform/Localization.h"
#include "platform/ProgressHud.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QUrl>

// QtWarningMsg as the default level drops debug and info messages of this category unless logging
// rules enable them.
Q_LOGGING_CATEGORY(wordDownloadsLog, "quillory.dictionary.downloads", QtWarningMsg)

WordDownloads::WordDownloads(GlobalVariables& globals, QWidget* hostView, QObject* parent)
    : QObject(parent), gVars(globals), m_hostView(hostView) {}

// A running sound unpack is waited for here, so the worker never outlives the object it reports
// to.
WordDownloads::~WordDownloads() {
    if (m_worker.joinable())
        m_worker.join();
}

QString WordDownloads::dictionaryFolder(const QString& documentPath) {
    // A documentPath ending in "/" gives "docs//Dictionary", which cleanPath turns into
    // "docs/Dictionary".
    return QDir::cleanPath(documentPath + "/Dictionary");
}

QString WordDownloads::soundFolder(const QString& documentPath) {
    return dictionaryFolder(documentPath) + "/Sound";
}

// "don't" gives "don't.mp3"; "a/b" and "   " give nothing, since '/' is refused and a blank word
// is empty once trimmed. A path separator can therefore never reach the file name.
std::optional<QString> WordDownloads::soundFileName(const QString& word) {
    if (word.trimmed().isEmpty())
        return std::nullopt;
    for (const QChar c : word)
        if (!c.isLetterOrNumber() && c != u' ' && c != u'-' && c != u'\'')
            return std::nullopt;
    return word + ".mp3";
}

QString WordDownloads::soundAddress(const QString& quilloryUrl, const QString& word) {
    // Only unreserved characters stay as they are: "ice cream" becomes "ice%20cream".
    return quilloryUrl + "/sound.php?word=" + QString::fromLatin1(QUrl::toPercentEncoding(word));
}

// The stored setting wins; an empty one falls back to the bundled defaults file. If that file
// cannot be loaded, a null string is returned.
QString WordDownloads::archivePassword(const GlobalVariables& globals) {
    const QString stored =
        globals.getSettingItemValue("system", "archivePassword", QString(), SettingType::Text)
            .toString();
    if (!stored.isEmpty())
        return stored;
    const QString defaults = globals.device().stringBundleResourcesPath + "/userSettings.plist";
    const SettingsStore::LoadResult loaded = SettingsStore::load(defaults, defaults);
    if (!loaded.settings)
        return QString();
    return SettingsStore::itemValue(*loaded.settings, "system", "archivePassword",
                                    SettingType::Text)
        .toString();
}

// ---- offers ----

bool WordDownloads::isOfferShown(Offer offer) const {
    // The enum's value is the index into the two flags: Dictionary is 0, Sound is 1.
    return m_offerShown[int(offer)];
}

void WordDownloads::setDictionary(Dictionary dictionary) {
    // The reference is kept while a download runs, and after a successful dictionary download;
    // only a change of language clears it, so the new language may be offered.
    if (dictionary.language != m_dictionary.language && !m_running)
        m_hudReference = false;
    m_dictionary = std::move(dictionary);
}

bool WordDownloads::isBusy(const QString& address) const {
    // The second test covers another owner fetching the same address through the shared client.
    return m_running || gVars.contentClients().downloads().isDownloading(address);
}

void WordDownloads::offerDictionary(const QString& downloadUrl) {
    if (isOfferShown(Offer::Dictionary) || isBusy(downloadUrl))
        return;
    // It is set before showOffer, which copies it into the click handler.
    stringDownloadUrl = downloadUrl;
    showOffer(Offer::Dictionary);
}

void WordDownloads::downloadDictionary() {
    if (m_hudReference)
        return;
    if (m_dictionary.checkDictionary && m_dictionary.checkDictionary())
        return;
    if (m_dictionary.downloadUrl.isEmpty())
        return;
    offerDictionary(m_dictionary.downloadUrl);
}

void WordDownloads::showOffer(Offer offer) {
    const bool dictionary = offer == Offer::Dictionary;
    AlertViewPtr alert = AlertView::make(
        LocalizedFormat(dictionary ? "Dictionary" : "English Speech"),
        LocalizedFormat(dictionary ? "Download Dictionary?" : "Download English Speech?"),
        LocalizedFormat("Cancel"), {LocalizedFormat("Download")});
    // The guard turns null if this object is destroyed before the alert is answered.
    QPointer<WordDownloads> guard(this);
    // The other offer may change stringDownloadUrl while this one shows.
    alert->clickedButtonAtIndex = [guard, offer, url = stringDownloadUrl](int index) {
        if (!guard)
            return;
        guard->stringDownloadUrl = url;
        guard->alertViewClickedButtonAtIndex(offer, index);
    };
    (dictionary ? alertDownloadDictionary : alertDownloadSound) = alert;
    // It stays set until alertViewClickedButtonAtIndex runs, so a second request shows no second
    // alert of the same kind.
    m_offerShown[int(offer)] = true;
    gVars.platform().alerts->show(alert);
}

void WordDownloads::alertViewClickedButtonAtIndex(Offer offer, int index) {
    m_offerShown[int(offer)] = false;
    // Only index 1 goes on; any other answer just clears the shown flag. Busy is tested again
    // because another fetch may have started while the alert was up.
    if (index != 1 || isBusy(stringDownloadUrl))
        return;
    const bool dictionary = offer == Offer::Dictionary;
    // Set before the fetch, so isBusy refuses any further offer from this owner at once.
    m_running = true;
    showOverlay(true, dictionary ? QString("Downloading") : LocalizedFormat("Downloading"));
    const QPointer<WordDownloads> guard(this);
    // Progress goes through the guard and reaches the overlay only while this object lives.
    auto progress = [guard](const QString& path, std::optional<double> fraction) {
        if (guard)
            guard->onDownloadProgress(path, fraction);
    };
    if (dictionary)
        gVars.contentClients().downloads().downloadFile(
            stringDownloadUrl, QString(), this,
            [this](const std::optional<QString>& path) { onDownloadDictionaryCompleted(path); },
            progress);
    else
        gVars.contentClients().downloads().downloadFile(
            stringDownloadUrl, QString(), this,
            [this](const std::optional<QString>& path) { onDownloadSoundCompleted(path); },
            progress);
}

// Unpacked needs no message: it breaks out of the switch and the null string at the end is
// returned.
QString WordDownloads::failureMessage(Offer offer, std::optional<ArchiveUnpacker::Result> result) {
    const bool dictionary = offer == Offer::Dictionary;
    using Result = ArchiveUnpacker::Result;
    if (!result)
        return LocalizedFormat(dictionary ? "The dictionary could not be downloaded."
                                          : "The English speech could not be downloaded.");
    switch (*result) {
    case Result::Unpacked:
        break;
    case Result::WrongPassword:
        return LocalizedFormat(dictionary
                                   ? "The dictionary archive could not be opened: wrong password."
                                   : "The English speech archive could not be opened: wrong "
                                     "password.");
    case Result::NotOpened:
    case Result::ReadFailed:
        return LocalizedFormat(dictionary ? "The dictionary archive is damaged."
                                          : "The English speech archive is damaged.");
    case Result::RefusedEntry:
    case Result::MissingEntry:
    case Result::TooLarge:
    case Result::BadContent:
        return LocalizedFormat(dictionary ? "The dictionary archive holds no usable dictionary."
                                          : "The English speech archive holds files that are "
                                            "refused.");
    case Result::WriteFailed:
        return LocalizedFormat(dictionary
                                   ? "The dictionary could not be written to the data folder."
                                   : "The English speech could not be written to the data "
                                     "folder.");
    }
    return QString();
}

void WordDownloads::reportFailure(Offer offer, std::optional<ArchiveUnpacker::Result> result) {
    // The next request offers the download again.
    m_hudReference = false;
    gVars.platform().alerts->show(AlertView::make(
        LocalizedFormat(offer == Offer::Dictionary ? "Dictionary" : "English Speech"),
        failureMessage(offer, result), LocalizedFormat("OK")));
}

// ---- overlay ----

ProgressHud* WordDownloads::showOverlay(bool determinate, const QString& label) {
    // The reference is set even without a host view, so offers stay off while work runs.
    m_hudReference = true;
    // An earlier overlay is hidden first; this is how the sound path swaps the download overlay
    // for the unpacking one.
    if (m_hud)
        m_hud->hideNow();
    if (!m_hostView)
        return nullptr;
    m_hud = ProgressHud::showHUDAddedTo(m_hostView, gVars.clock());
    m_hud->setMode(determinate ? ProgressHud::Mode::Determinate : ProgressHud::Mode::Indeterminate);
    m_hud->setRemoveFromSuperViewOnHide(true);
    m_hud->setLabelText(label);
    m_hud->setProgress(0);
    return m_hud;
}

void WordDownloads::hideOverlay() {
    if (m_hud)
        m_hud->hideNow();
}

void WordDownloads::onDownloadProgress(const QString&, std::optional<double> fraction) {
    // A fraction of 0.456 sets the bar to 0.456 and the label to 45%; above 1 the label stops at
    // 100%.
    if (!m_hud || !fraction || *fraction < 0)
        return; // a failure reports itself at completion; an unknown length shows no number
    m_hud->setProgress(*fraction);
    m_hud->setLabelText(
        LocalizedFormat("Downloading, %d%% Completed!", int(std::min(*fraction, 1.0) * 100)));
}

// ---- dictionary ----

void WordDownloads::onDownloadDictionaryCompleted(const std::optional<QString>& path) {
    // On success m_hudReference stays true, so this owner offers this language's dictionary no
    // more.
    hideOverlay();
    m_running = false;
    if (!path) {
        reportFailure(Offer::Dictionary, std::nullopt);
        return;
    }
    const ArchiveUnpacker::Result result = createDictionary(*path);
    if (result != ArchiveUnpacker::Result::Unpacked)
        reportFailure(Offer::Dictionary, result);
    // The owner is told on success and on failure alike, so it can run its ready test again either
    // way.
    if (dictionaryCompleted)
        dictionaryCompleted();
}

ArchiveUnpacker::Result WordDownloads::createDictionary(const QString& zipPath) {
    // With no language no entry name can be formed; this shows as an archive with no usable
    // dictionary.
    if (m_dictionary.language.isEmpty())
        return ArchiveUnpacker::Result::RefusedEntry;
    // The open handle must not keep reading a file that is being replaced.
    if (m_dictionary.close)
        m_dictionary.close();
    // A file of the wrong shape could hold every lookup: it is checked
    // before it takes the place of the old one.
    const ArchiveUnpacker::Result result = ArchiveUnpacking::unpacker()(
        zipPath, archivePassword(gVars), dictionaryFolder(gVars.device().stringDocumentPath),
        ArchiveUnpacker::dictionaryEntry(m_dictionary.language), ArchiveUnpacker::Limits(),
        [](const QString&, const QString& staged) {
            return DictionaryDatabase::fileProblem(staged, true);
        });
    // The backup exclusion is set only when the unpack succeeded and the file is there; any other
    // case, even Unpacked without the file, is logged.
    if (result == ArchiveUnpacker::Result::Unpacked && QFileInfo(m_dictionary.path).isFile())
        GlobalVariables::addSkipBackupAttributeToItemAtURL(m_dictionary.path);
    else
        qCWarning(wordDownloadsLog) << "dictionary archive" << QFileInfo(zipPath).fileName()
                                    << ArchiveUnpacker::describe(result);
    // Reopens the new file, or the old one that a failed unpack left whole.
    if (m_dictionary.checkDictionary)
        m_dictionary.checkDictionary();
    // NotOpened and WrongPassword leave the archive on disk; every other result, Unpacked
    // included, deletes it.
    if (result != ArchiveUnpacker::Result::NotOpened &&
        result != ArchiveUnpacker::Result::WrongPassword)
        QFile::remove(zipPath);
    return result;
}

// ---- sounds ----

void WordDownloads::playWordSound(const QString& word) {
    // The sound folder exists only once the archive has been unpacked, so its absence leads to the
    // offer.
    const QString folder = soundFolder(gVars.device().stringDocumentPath);
    if (!QFileInfo(folder).isDir()) {
        const QString address = gVars.sites().stringQuilloryUrl + kSoundArchive;
        if (isOfferShown(Offer::Sound) || isBusy(address))
            return;
        stringDownloadUrl = address;
        showOffer(Offer::Sound);
        return;
    }
    // Lowercasing first makes "Apple" and "apple" share "apple.mp3" and one address.
    const QString lower = word.toLower();
    const std::optional<QString> name = soundFileName(lower);
    if (!name) {
        // No file name and no address can be made of it: a failed fetch.
        reportWordSoundFailure(lower);
        return;
    }
    // This path is also the download target, so a fetched sound lands where the next call finds
    // it.
    const QString file = folder + "/" + *name;
    if (QFileInfo(file).isFile()) {
        playSound(file);
        return;
    }
    // Only one single-word fetch runs at a time; a tap during it is dropped without an alert.
    if (bDownloadingSound)
        return;
    bDownloadingSound = true;
    // No progress callback is passed, so single sounds show no overlay.
    gVars.contentClients().downloads().downloadFile(
        soundAddress(gVars.sites().stringQuilloryUrl, lower), file, this,
        [this, lower](const std::optional<QString>& path) {
            onDownloadOnlineSoundCompleted(lower, path);
        },
        nullptr);
}

void WordDownloads::onDownloadSoundCompleted(const std::optional<QString>& path) {
    hideOverlay();
    // m_running is cleared only on failure; on success it stays set through the unpack until
    // finishExpanding.
    if (!path) {
        m_running = false;
        reportFailure(Offer::Sound, std::nullopt);
        return;
    }
    if (willExpandSounds)
        willExpandSounds();
    showOverlay(false, LocalizedFormat("Uncompressing!"));
    expandSoundFiles(*path);
}

void WordDownloads::expandSoundFiles(const QString& zipPath) {
    // The old worker must be joined: assigning to a joinable std::thread calls std::terminate.
    if (m_worker.joinable())
        m_worker.join();
    m_running = true;
    const QString password = archivePassword(gVars);
    const QString folder = soundFolder(gVars.device().stringDocumentPath);
    const QPointer<WordDownloads> guard(this);
    // Found here: finding it may load a module, which only the main thread does.
    const ArchiveUnpacking::Unpack unpack = ArchiveUnpacking::unpacker();
    // Everything the worker needs is captured by value, and it touches no member.
    m_worker = std::thread([guard, zipPath, password, folder, unpack] {
        const ArchiveUnpacker::Result result =
            unpack(zipPath, password, folder, ArchiveUnpacker::soundEntry(),
                   ArchiveUnpacker::Limits(), {});
        // The owner joins this thread before it goes, so the guard is still
        // good here; the call itself runs on the main thread.
        QMetaObject::invokeMethod(
            guard.data(),
            [guard, zipPath, result] {
                if (guard)
                    guard->finishExpanding(zipPath, result);
            },
            Qt::QueuedConnection);
    });
}

void WordDownloads::finishExpanding(const QString& zipPath, ArchiveUnpacker::Result result) {
    const bool unpacked = result == ArchiveUnpacker::Result::Unpacked;
    const QString folder = soundFolder(gVars.device().stringDocumentPath);
    if (unpacked && QFileInfo(folder).isDir())
        GlobalVariables::addSkipBackupAttributeToItemAtURL(folder);
    if (result != ArchiveUnpacker::Result::NotOpened &&
        result != ArchiveUnpacker::Result::WrongPassword)
        QFile::remove(zipPath);
    hideOverlay();
    // The reference is cleared whatever the outcome, so the sound offer may come back, unlike
    // after a successful dictionary.
    m_hudReference = false;
    m_running = false;
    if (!unpacked) {
        qCWarning(wordDownloadsLog) << "sound archive" << ArchiveUnpacker::describe(result);
        reportFailure(Offer::Sound, result);
    }
    // The signal goes out after the overlay is hidden and any failure alert is shown, for both
    // outcomes.
    emit soundsExpanded(unpacked);
}

void WordDownloads::onDownloadOnlineSoundCompleted(const QString& word,
                                                   const std::optional<QString>& path) {
    // The flag is cleared before playing, so the next tap may fetch again.
    bDownloadingSound = false;
    if (path)
        playSound(*path);
    else
        reportWordSoundFailure(word);
}

void WordDownloads::reportWordSoundFailure(const QString& word) {
    gVars.platform().alerts->show(
        AlertView::make(LocalizedFormat("English Speech"),
                        LocalizedFormat("The sound of \"%@\" could not be downloaded.", word),
                        LocalizedFormat("OK")));
}

void WordDownloads::playSound(const QString& filePath) {
    // Without the file or a player nothing happens and nothing is reported.
    if (QFileInfo(filePath).isFile() && playFile)
        playFile(filePath);
}
