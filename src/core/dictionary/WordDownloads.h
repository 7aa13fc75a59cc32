#pragma once

#include "core/dictionary/ArchiveUnpacker.h"
#include "platform/AlertView.h"
#include "platform/ProgressHud.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <thread>

class GlobalVariables;
class QWidget;

// The downloads of one owner of a dictionary (the article page, the
// vocabulary list): the offer of the language's dictionary archive, the offer
// of the English word sounds, their download with a progress overlay on the
// owner's view, the unpacking, single word sounds fetched from the server and
// the playing of a word's sound.
//
// One offer of each kind at a time, and one download or unpacking at a time
// per owner; an archive that another owner downloads is neither offered nor
// fetched a second time. A failed download or unpacking says what failed in
// one alert, and the offer comes again at the next request.
//
// The dictionary archive is unpacked on the main thread (it is one file);
// the sound archive on a worker thread of this object, joined when it goes.
// The archives' password is the setting "system"/"archivePassword".
// Everything else, and every callback, runs on the main thread.
class WordDownloads : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kSoundArchive = "/download/sound.zip";

    // The owner's dictionary: its language, file, and the handle that must
    // be closed before the file is replaced and is reopened by the ready test.
    struct Dictionary {
        QString language;
        QString path;
        QString downloadUrl;
        std::function<void()> close;
        std::function<bool()> checkDictionary;
    };

    enum class Offer { Dictionary, Sound };

    WordDownloads(GlobalVariables& gVars, QWidget* hostView, QObject* parent = nullptr);
    ~WordDownloads() override;

    // Another language's dictionary may be offered again, although this
    // owner downloaded the one before.
    void setDictionary(Dictionary dictionary);
    // Plays a sound file; the owner's player. Without one nothing plays.
    std::function<void(const QString& path)> playFile;
    // A downloaded dictionary was unpacked (or failed to be): the owner looks
    // at its dictionary again.
    std::function<void()> dictionaryCompleted;
    // Before the sound archive is unpacked (the article page hides its popover).
    std::function<void()> willExpandSounds;

    QString stringDownloadUrl;
    AlertViewPtr alertDownloadDictionary;
    AlertViewPtr alertDownloadSound;
    bool bDownloadingSound = false;
    // The overlay shown now, if any.
    ProgressHud* hudDownload() const { return m_hud; }
    // A download or unpacking is under way, or this language's dictionary
    // was downloaded by this owner: it offers the dictionary no more.
    bool hasDownloadOverlay() const { return m_hudReference; }

    // Shows the dictionary offer for `downloadUrl`, unless an offer is shown
    // already or the archive is being fetched.
    void offerDictionary(const QString& downloadUrl);
    // An offer shown and not answered yet.
    bool isOfferShown(Offer offer) const;
    // This owner fetches or unpacks an archive, or `address` is being
    // fetched by anyone.
    bool isBusy(const QString& address) const;
    // The vocabulary list's offer: nothing while an overlay reference exists,
    // when the dictionary is ready, or when it has no archive address.
    void downloadDictionary();
    // The speaker: plays the word's stored sound, fetches it from the server
    // when the sounds were downloaded, or offers the sound archive. A sound
    // that cannot be fetched is said in one alert, as a failed archive is.
    void playWordSound(const QString& word);

    void alertViewClickedButtonAtIndex(Offer offer, int index);
    void onDownloadProgress(const QString& path, std::optional<double> fraction);
    void onDownloadDictionaryCompleted(const std::optional<QString>& path);
    void onDownloadSoundCompleted(const std::optional<QString>& path);
    void onDownloadOnlineSoundCompleted(const QString& word, const std::optional<QString>& path);
    // Unpacks the dictionary archive at `zipPath` over the owner's dictionary
    // (its handle closed meanwhile) and runs the ready test.
    ArchiveUnpacker::Result createDictionary(const QString& zipPath);
    // Starts unpacking the sound archive on the worker thread.
    void expandSoundFiles(const QString& zipPath);
    void playSound(const QString& filePath);

    // Documents/Dictionary and Documents/Dictionary/Sound.
    static QString dictionaryFolder(const QString& documentPath);
    static QString soundFolder(const QString& documentPath);
    // "<word>.mp3" for a word of letters, digits, blanks, "-" and "'" only.
    static std::optional<QString> soundFileName(const QString& word);
    // "/sound.php?word=" with the word percent-encoded.
    static QString soundAddress(const QString& quilloryUrl, const QString& word);
    // The archives' password from the settings, else from the default
    // settings file (a settings file from before the setting existed).
    static QString archivePassword(const GlobalVariables& gVars);
    // What the failure alert says: a failed download without a result.
    static QString failureMessage(Offer offer, std::optional<ArchiveUnpacker::Result> result);

signals:
    // The sound archive was unpacked (or failed to be) and the overlay is gone.
    void soundsExpanded(bool unpacked);

private:
    ProgressHud* showOverlay(bool determinate, const QString& label);
    void hideOverlay();
    void showOffer(Offer offer);
    void finishExpanding(const QString& zipPath, ArchiveUnpacker::Result result);
    void reportFailure(Offer offer, std::optional<ArchiveUnpacker::Result> result);
    void reportWordSoundFailure(const QString& word);

    GlobalVariables& gVars;
    QPointer<QWidget> m_hostView;
    Dictionary m_dictionary;
    QPointer<ProgressHud> m_hud;
    bool m_hudReference = false;
    bool m_running = false; // a download or unpacking of this owner
    bool m_offerShown[2] = {false, false};
    std::thread m_worker;
};
