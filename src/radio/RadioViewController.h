#pragma once

#include "platform/ViewController.h"

#include <QImage>
#include <QPointer>
#include <functional>

class BarButtonItem;
class FeedViewCell;
class GlobalVariables;
class ImageButton;
class LibraryListView;
class MprisService;
class PullToRefresh;
class QLabel;
class QPushButton;
class RadioChannelListModel;
class RadioPlayback;
class RadioRefresh;
class ThumbnailLoader;

// The live radio screen, one instance for the run: the station groups of the
// radio publisher with their refresh, delete and pull, the station picture,
// and the playback panel (play and record buttons, status and title) over
// RadioPlayback. Because the instance survives, a radio that plays keeps
// playing while the user browses elsewhere. Main thread only.
class RadioViewController : public ViewController {
    Q_OBJECT
public:
    RadioViewController(GlobalVariables& gVars, QObject* parent = nullptr);
    ~RadioViewController() override;

    QString stringPublisher = "RADIO";
    QString stringPublisherId = "901";

    // Page views of the usage analytics ("RadioPlayer"); SocialHelper's by default.
    std::function<void(const QString&)> beginLogPageView;
    std::function<void(const QString&)> endLogPageView;

    RadioPlayback* playback() const { return m_playback; }
    RadioRefresh* refresh() const { return m_refresh; }
    RadioChannelListModel* model() const { return m_model; }
    LibraryListView* table() const { return m_table; }
    PullToRefresh* pullToRefresh() const { return m_pull; }
    ImageButton* playButton() const { return m_playButton; }
    ImageButton* recordButton() const { return m_recordButton; }
    QLabel* statusLabel() const { return m_statusLabel; }
    QLabel* titleLabel() const { return m_titleLabel; }
    QPushButton* stationImageButton() const { return m_stationImage; }
    // The desktop's media controls: they follow the radio while its player
    // holds the output, on this screen or any other.
    MprisService* remoteControl() const { return m_remoteControl; }
    BarButtonItem* refreshButton() const { return m_refreshButton; }
    QString stringStationLink() const { return m_stationLink; }
    qint64 currentStationRow() const;

    void refreshCategory();
    void firstTimeLoadChannels() { refreshCategory(); }
    void backToPublisher();
    // A tap on the row (or its accessory): the download offer opens its
    // link, any other group plays.
    void didSelectRow(int row);
    void commitDelete(int row);
    void reloadTableViewDataSource();
    void doneLoadingTableViewData();
    bool isReloading() const { return m_reloading; }

    void loadDefaultStationImage();
    // `title`: the group's, whose name the picture shows.
    void loadStationImage(const QString& address, const QString& title);
    void setStationImage(const QImage& image, const QString& title);
    void onStationImageButtonPressed();

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isTablet() const;
    // The banner's place for a view `viewWidth` wide, and the picture in it.
    void fitStationImage(int viewWidth);
    void showPanel();
    void updateRemoteControl();
    void report(const QString& reason);

    GlobalVariables& gVars;
    RadioPlayback* m_playback;
    RadioRefresh* m_refresh;
    RadioChannelListModel* m_model;
    ThumbnailLoader* m_thumbnails;
    PullToRefresh* m_pull;
    MprisService* m_remoteControl;
    LibraryListView* m_table = nullptr;
    FeedViewCell* m_cell = nullptr;
    ImageButton* m_playButton = nullptr;
    ImageButton* m_recordButton = nullptr;
    QLabel* m_statusLabel = nullptr;
    QLabel* m_titleLabel = nullptr;
    QPushButton* m_stationImage = nullptr;
    BarButtonItem* m_refreshButton = nullptr;
    BarButtonItem* m_backButton = nullptr;
    QString m_stationLink;
    // The banner picture asked for last: one asked for earlier that comes
    // after it is not shown.
    QString m_stationImageAddress;
    QSize m_stationPictureSize; // of the picture shown, none before the first
    bool m_reloading = false;
    bool m_shown = false;
};
