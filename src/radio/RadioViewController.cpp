/*
 * Builds and drives the live radio screen over RadioPlayback, RadioRefresh and
 * RadioChannelListModel. The constructor wires their signals, loadView lays out the station
 * banner, the playback panel and the channel list, and viewDidLoad adds the bar buttons, selects
 * no row and starts playback. Each panelChanged from playback runs showPanel, which copies the
 * RadioPanel into the buttons and labels, and updateRemoteControl, which sets the desktop media
 * controls from the same panel. Selecting a row either opens the download offer's link or requests
 * the station picture and selects the channel. Station pictures are requested in a 400x200
 * variant, and only the address asked for last is shown. Appear and disappear callbacks set the
 * audio session's interruption handlers, log page views and toggle m_shown, which together with
 * output ownership keeps the media-control service registered.
 */
#include "radio/RadioViewController.h"

#include "core/AudioSession.h"
#include "core/ContentClients.h"
#include "core/FeedViewCell.h"
#include "core/GlobalVariables.h"
#include "core/LibraryListWiring.h"
#include "core/SocialHelper.h"
#include "core/ThumbnailLoader.h"
#include "core/library/LibraryQueries.h"
#include "core/library/RadioLibrary.h"
#include "platform/BarButtonItem.h"
#include "platform/ImageButton.h"
#include "platform/KeyShortcuts.h"
#include "platform/LibraryListView.h"
#include "platform/Localization.h"
#include "platform/MprisService.h"
#include "platform/NavigationController.h"
#include "platform/NavigationItem.h"
#include "platform/PullToRefresh.h"
#include "radio/RadioChannelListModel.h"
#include "radio/RadioPlayback.h"
#include "radio/RadioRefresh.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// Time after which reloadTableViewDataSource finishes the pull indicator, whatever the refresh has
// reported by then.
constexpr qint64 kPullDoneMs = 3000;
// Page name given to both page-view logging hooks.
constexpr const char* kPageName = "RadioPlayer";
} // namespace

// The helpers exist before any view does; the widgets come later in loadView, which is why the
// widget pointers start null and showPanel checks isViewLoaded.
RadioViewController::RadioViewController(GlobalVariables& globals, QObject* parent)
    : ViewController(parent), gVars(globals), m_playback(new RadioPlayback(globals, this)),
      m_refresh(new RadioRefresh(globals, this)), m_model(new RadioChannelListModel(globals, this)),
      m_thumbnails(new ThumbnailLoader(globals.clock(), globals.contentClients().pictures(), this)),
      m_pull(new PullToRefresh(this)),
      m_remoteControl(new MprisService(QDBusConnection::sessionBus(), this)) {
    setTitle(LocalizedFormat("Live Radio"));
    // These are public std::function members that default to SocialHelper's and can be replaced
    // after construction, so viewWillAppear and viewWillDisappear check them before calling.
    beginLogPageView = &SocialHelper::beginLogPageView;
    endLogPageView = &SocialHelper::endLogPageView;
    m_playback->beginEvent = &SocialHelper::beginEvent;
    m_playback->endEvent = &SocialHelper::endEvent;
    LibraryListWiring::connectPull(*m_pull, this, LibraryListWiring::of(this));
    // A stored channel list reloads the model; stored stations retry the default banner, which
    // reads its picture from the database.
    connect(m_refresh, &RadioRefresh::channelsStored, m_model, &RadioChannelListModel::reload);
    connect(m_refresh, &RadioRefresh::stationsStored, this,
            &RadioViewController::loadDefaultStationImage);
    connect(m_refresh, &RadioRefresh::completed, this, [this] {
        GlobalVariables::showHudText(localized("Refreshing completed!"), overlayView(), 2);
    });
    // Offline, the list says nothing by itself: tell it as the home screen does.
    connect(m_refresh, &RadioRefresh::fetchFailed, this, [this] {
        GlobalVariables::showHudText(localized("Refresh failed!"), overlayView(), 2);
    });
    // Failures from all three helpers only go to the warning log; the user sees nothing beyond the
    // HUD texts above.
    connect(m_refresh, &RadioRefresh::failed, this, &RadioViewController::report);
    connect(m_model, &RadioChannelListModel::failed, this, &RadioViewController::report);
    connect(m_playback, &RadioPlayback::failed, this, &RadioViewController::report);
    // Labels and media controls update from the same panel on the same signal, so they follow each
    // change together.
    connect(m_playback, &RadioPlayback::panelChanged, this, &RadioViewController::showPanel);
    connect(m_playback, &RadioPlayback::panelChanged, this,
            &RadioViewController::updateRemoteControl);
    // Media-control commands go to RadioPlayback unchanged, so they act through the same path as
    // the screen's buttons.
    m_remoteControl->setReceiver(this, [this](const RemoteControlEvent& event) {
        m_playback->remoteControlReceived(event);
    });
}

RadioViewController::~RadioViewController() = default;

// The tablet idiom picks the cell layout and decides whether the refresh button goes on the bar.
bool RadioViewController::isTablet() const {
    return gVars.platform().device.idiom == DeviceIdiom::Tablet;
}

void RadioViewController::report(const QString& reason) {
    qWarning("Live radio: %s", qUtf8Printable(reason));
}

// -1 means no row is selected, as viewDidLoad sets it and loadDefaultStationImage checks it.
qint64 RadioViewController::currentStationRow() const {
    return m_model->currentRow();
}

QWidget* RadioViewController::loadView() {
    auto* view = new QWidget;
    view->setAccessibleName(localized("Live Radio"));
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    m_stationImage = new QPushButton(view);
    m_stationImage->setFlat(true);
    // Named after the group whose picture it shows, once one shows.
    m_stationImage->setAccessibleDescription(localized("Station"));
    // The picture's place is kept from the start, so that its arrival does
    // not move the list under the pointer.
    view->installEventFilter(this);
    // The banner gets its height now, before any picture arrives.
    fitStationImage(view->width());
    connect(m_stationImage, &QPushButton::clicked, this,
            &RadioViewController::onStationImageButtonPressed);
    column->addWidget(m_stationImage, 0, Qt::AlignHCenter);

    auto* panel = new QHBoxLayout;
    panel->setContentsMargins(8, 4, 8, 4);
    // Starting images only; showPanel replaces them with the panel's images once viewDidLoad runs.
    m_playButton = new ImageButton("btnRadioPlay", QString(), view);
    m_playButton->setAccessibleLabel(localized("Play"));
    m_playButton->setIconSize(QSize(44, 44));
    m_playButton->setFlat(true);
    connect(m_playButton, &QPushButton::clicked, m_playback, &RadioPlayback::onPlayButtonPressed);
    m_recordButton = new ImageButton("btnRadioRecordDisable", QString(), view);
    m_recordButton->setAccessibleLabel(localized("Record"));
    m_recordButton->setIconSize(QSize(44, 44));
    m_recordButton->setFlat(true);
    connect(m_recordButton, &QPushButton::clicked, m_playback,
            &RadioPlayback::onRecordButtonPressed);
    // Space plays and pauses, as on the article screen; the menu lists both.
    KeyShortcuts::attach(m_playButton, {QKeySequence(Qt::Key_Space)});
    KeyShortcuts::attach(m_recordButton, {});
    auto* texts = new QVBoxLayout;
    m_statusLabel = new QLabel(view);
    // Plain text, so that titles coming from the stream show as written and are never read as
    // markup.
    m_statusLabel->setTextFormat(Qt::PlainText);
    m_statusLabel->setAccessibleDescription(localized("Status"));
    QFont bold = m_statusLabel->font();
    bold.setBold(true);
    m_statusLabel->setFont(bold);
    m_titleLabel = new QLabel(view);
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setAccessibleDescription(localized("Title"));
    m_titleLabel->setWordWrap(true);
    texts->addWidget(m_statusLabel);
    texts->addWidget(m_titleLabel);
    panel->addWidget(m_playButton);
    panel->addWidget(m_recordButton);
    panel->addLayout(texts, 1);
    column->addLayout(panel);

    m_table = new LibraryListView(*m_pull, view);
    m_table->setAccessibleName(localized("Live Radio"));
    m_cell = LibraryListWiring::showRows(*m_table, m_model, *m_thumbnails,
                                         RadioChannelListModel::CellRole, isTablet(),
                                         QColor::fromRgbF(0.97f, 0.97f, 0.97f));
    column->addWidget(m_table, 1);
    LibraryListWiring::connectTable(*m_table, *m_thumbnails, this, LibraryListWiring::of(this));
    return view;
}

void RadioViewController::viewDidLoad() {
    m_refreshButton = BarButtonItem::withImage(
        "refresh", [this] { refreshCategory(); }, this);
    m_refreshButton->setAccessibleName(localized("Refresh"));
    m_refreshButton->setShortcuts(KeyShortcuts::refresh());
    m_backButton = BarButtonItem::withImage(
        "BackWhite", [this] { backToPublisher(); }, this);
    m_backButton->setAccessibleName(localized("Back"));
    m_backButton->setShortcuts(KeyShortcuts::back());
    navigationItem()->setLeftBarButtonItem(m_backButton);
    if (!isTablet())
        navigationItem()->setRightBarButtonItem(m_refreshButton);
    else
        // The bar has no room for it: the keys and the menu refresh.
        KeyShortcuts::offer(
            view(), nullptr, [] { return localized("Refresh"); }, KeyShortcuts::refresh(),
            [this] { refreshCategory(); });
    // No row is selected at first, so loadDefaultStationImage may show the default banner. The
    // panel is painted once here so the widgets show its current state without waiting for a
    // change.
    m_model->setCurrentRow(-1);
    m_model->reload();
    m_playback->start();
    showPanel();
}

void RadioViewController::showPanel() {
    // Panel changes can come before loadView, while every widget pointer is still null.
    if (!isViewLoaded())
        return;
    const RadioPanel& panel = m_playback->panel();
    m_statusLabel->setText(panel.statusText);
    m_titleLabel->setText(panel.titleText);
    m_playButton->setImageName(panel.playImage);
    // The pause image means the radio plays, so the button's label then says Pause.
    m_playButton->setAccessibleLabel(panel.playImage == "btnRadioPause" ? localized("Pause")
                                                                        : localized("Play"));
    m_playButton->setEnabled(panel.playEnabled);
    m_recordButton->setImageName(panel.recordImage);
    m_recordButton->setEnabled(panel.recordEnabled);
}

void RadioViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    if (beginLogPageView)
        beginLogPageView(kPageName);
    // Interruptions of the audio session go to playback: begin, then end with the session's flags.
    gVars.audioSession().setInterruptionCallBack(
        this, [this] { m_playback->beginInterruption(); },
        [this](unsigned flags) { m_playback->endInterruptionWithFlags(flags); });
    gVars.audioSession().setActiveAudioSession(true);
    // While the screen is on view the media-control service stays registered, even with no radio
    // holding the output.
    m_shown = true;
    updateRemoteControl();
    // Reloading picks up changes made to the groups while the screen was hidden.
    m_model->reload();
}

void RadioViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    // Each appearance refreshes the category from the network, since firstTimeLoadChannels only
    // calls refreshCategory, and retries the default banner.
    firstTimeLoadChannels();
    loadDefaultStationImage();
}

void RadioViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    if (endLogPageView)
        endLogPageView(kPageName);
    // After this the service is unregistered unless the radio still holds the output, so a radio
    // that plays stays controllable from other screens.
    m_shown = false;
    updateRemoteControl();
}

void RadioViewController::updateRemoteControl() {
    RadioPlayer* radio = m_playback->radio();
    // The shared output is the radio's from the moment its player is made
    // until it stops or another player (an article's) stops it.
    const bool holdsOutput = radio && gVars.radioPlayer() == radio;
    if (holdsOutput || m_shown)
        m_remoteControl->registerService();
    else
        m_remoteControl->unregisterService();
    const RadioPanel& panel = m_playback->panel();
    // The controls say what the screen says: live radio never pauses, it
    // plays or stands stopped, and they act only where its button does.
    m_remoteControl->setPlaybackStatus(holdsOutput && panel.playImage == "btnRadioPause"
                                           ? MprisService::PlaybackStatus::Playing
                                           : MprisService::PlaybackStatus::Stopped);
    // Play and pause are enabled or disabled together, following the play button.
    m_remoteControl->setCanPlayAndPause(panel.playEnabled, panel.playEnabled);
    MprisService::Track track;
    // The track id is "radio" plus the station id, so station 42 gives "radio42". With no radio or
    // a negative station id the track stays empty, which clears it.
    if (radio && m_playback->currentStationId() >= 0) {
        track.id = "radio" + QString::number(m_playback->currentStationId());
        track.title = panel.titleText;
    }
    // The track is sent only when its id or title changes, so repeated panel updates do not resend
    // it.
    if (track.id != m_remoteControl->track().id || track.title != m_remoteControl->track().title)
        m_remoteControl->setTrack(track);
}

void RadioViewController::refreshCategory() {
    m_refresh->refreshCategory();
}

void RadioViewController::backToPublisher() {
    if (NavigationController* nav = navigationController())
        nav->popViewController(true);
}

void RadioViewController::didSelectRow(int row) {
    const auto channel = m_model->channelAt(row);
    if (!channel)
        return;
    // The link is kept before any other check, so a banner press opens it even for the download
    // offer.
    m_stationLink = channel->link;
    // The download offer is the row whose link equals the database's download link. It opens that
    // link and leaves selection and playback untouched. An empty link never takes this branch.
    if (!channel->link.isEmpty() && gVars.database() &&
        channel->link == RadioLibrary::downloadLink(*gVars.database())) {
        gVars.launchUrl(channel->link);
        return;
    }
    // Any other group shows its picture, becomes the current row and plays. The reload lets the
    // list show the new current row.
    loadStationImage(channel->image, channel->title);
    m_model->setCurrentRow(row);
    m_playback->selectChannel(channel->id);
    m_model->reload();
}

void RadioViewController::commitDelete(int row) {
    const auto channel = m_model->channelAt(row);
    if (!channel || !gVars.database())
        return;
    // The channel's cached files, named by its decimal id, are removed before its row. A failing
    // delete is only logged, and the model reloads in either case.
    LibraryQueries::removeChannelFiles(*gVars.database(), gVars.device().stringCachesPath,
                                       QString::number(channel->id));
    QString error;
    if (!RadioLibrary::deleteChannel(*gVars.database(), channel->id, &error))
        report(error);
    m_model->reload();
}

void RadioViewController::reloadTableViewDataSource() {
    // m_reloading stays set until doneLoadingTableViewData. The pull indicator finishes after
    // kPullDoneMs, whether or not the refresh has ended.
    m_reloading = true;
    refreshCategory();
    m_pull->finishLoadingAfter(gVars.clock(), kPullDoneMs);
}

void RadioViewController::doneLoadingTableViewData() {
    m_reloading = false;
    m_pull->doneLoading(gVars.clock().now());
}

void RadioViewController::loadDefaultStationImage() {
    RadioPlayer* radio = m_playback->radio();
    // The picture of a selected station that plays is kept. Otherwise the download offer's picture
    // shows, but only with app option 1 and a database.
    if (m_model->currentRow() != -1 && radio && radio->isPlaying())
        return;
    if (!GlobalVariables::isAppOption(1) || !gVars.database())
        return;
    loadStationImage(RadioLibrary::downloadImage(*gVars.database()),
                     RadioLibrary::downloadTitle(*gVars.database()));
    // Sets the banner's target, so a press on the banner opens the download offer.
    m_stationLink = RadioLibrary::downloadLink(*gVars.database());
}

void RadioViewController::loadStationImage(const QString& address, const QString& title) {
    if (address.isEmpty())
        return;
    // Every ".png" is replaced, so "a/logo.png" becomes "a/logo_400x200.png"; an address without
    // ".png" is requested unchanged.
    QString wide = address;
    wide.replace(".png", "_400x200.png");
    // Recorded before the request, so the callback can recognise a reply for an older address.
    m_stationImageAddress = wide;
    // A non-null returned image shows at once. The callback shows a later, non-null delivery only
    // while its address is still the last one asked for.
    const QImage cached = gVars.contentClients().pictures().rssLoadImage(
        wide, QString(), this, [this, title, wide](const QImage& image, const QString&) {
            if (!image.isNull() && wide == m_stationImageAddress)
                setStationImage(image, title);
        });
    if (!cached.isNull())
        setStationImage(cached, title);
}

bool RadioViewController::eventFilter(QObject* watched, QEvent* event) {
    // Only resizes of the loaded view itself refit the banner; the event is always passed on,
    // never consumed.
    if (event->type() == QEvent::Resize && isViewLoaded() && watched == view())
        fitStationImage(static_cast<QResizeEvent*>(event)->size().width());
    return ViewController::eventFilter(watched, event);
}

void RadioViewController::fitStationImage(int viewWidth) {
    // 400 x 200 at most, and never wider than the window in the phone idiom.
    const int width = std::clamp(viewWidth - 16, 0, 400);
    const QSize room(width, width / 2);
    m_stationImage->setFixedHeight(room.height() + 8);
    m_stationImage->setIconSize(m_stationPictureSize.isEmpty()
                                    ? room
                                    : m_stationPictureSize.scaled(room, Qt::KeepAspectRatio));
}

void RadioViewController::setStationImage(const QImage& image, const QString& title) {
    if (!isViewLoaded())
        return;
    // The picture shows the group's name: the button reads as it.
    m_stationImage->setAccessibleName(localized(title));
    // Kept so that every later refit keeps this picture's aspect ratio.
    m_stationPictureSize = image.size();
    m_stationImage->setIcon(QIcon(QPixmap::fromImage(image)));
    fitStationImage(view()->width());
    // A new effect per picture; setGraphicsEffect deletes the one installed before. It starts
    // transparent so the picture never flashes at full opacity. The 500 ms animation is the
    // effect's child and deletes itself when it stops.
    auto* effect = new QGraphicsOpacityEffect(m_stationImage);
    effect->setOpacity(0);
    m_stationImage->setGraphicsEffect(effect);
    auto* fade = new QPropertyAnimation(effect, "opacity", effect);
    fade->setDuration(500);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void RadioViewController::onStationImageButtonPressed() {
    // With no link, a press does nothing.
    if (!m_stationLink.isEmpty())
        gVars.launchUrl(m_stationLink);
}
