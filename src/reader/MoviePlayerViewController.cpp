/*
 * Builds the full-screen movie screen: a MoviePlayerController, the MoviePlayerView it draws into,
 * a MoviePlayerSubtitles helper, and a bar of controls laid over the video. The constructor
 * obtains the view through movieView() and connects the player's state, position and duration
 * changes to updateControls. The movie's end, Escape and the Done button all lead to dismiss. The
 * slider counts kSliderSteps positions; the player writes to it only while it is not held, and it
 * seeks on release or on key steps. Teardown runs in a fixed order: the presentation, then the
 * subtitles, then the player.
 */
#include "reader/MoviePlayerViewController.h"

#include "core/GlobalVariables.h"
#include "platform/FocusRing.h"
#include "platform/FullScreenPresentation.h"
#include "platform/ImageButton.h"
#include "platform/KeyShortcuts.h"
#include "platform/Localization.h"
#include "platform/MediaSlider.h"
#include "reader/MoviePlayerController.h"
#include "reader/MoviePlayerSubtitles.h"
#include "reader/MoviePlayerView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <cmath>

namespace {
constexpr int kControlsHeight = 40;
constexpr qreal kControlsZ = 20;
constexpr int kSliderSteps = 1000;
} // namespace

MoviePlayerViewController::MoviePlayerViewController(GlobalVariables& globals,
                                                     const QUrl& contentUrl, QObject* parent)
    : ViewController(parent), gVars(globals),
      m_player(std::make_unique<MoviePlayerController>(contentUrl)) {
    setTitle(localized("Video"));
    MoviePlayerView* view = movieView();
    m_player->setVideoOutput(view->videoItem());
    // The subtitles hold references to the player, so the destructor resets them before the
    // player.
    m_subtitles = std::make_unique<MoviePlayerSubtitles>(gVars, *m_player, *view);
    connect(m_player.get(), &MoviePlayback::playbackStateChanged, this,
            &MoviePlayerViewController::updateControls);
    connect(m_player.get(), &MoviePlayerController::positionChanged, this,
            &MoviePlayerViewController::updateControls);
    connect(m_player.get(), &MoviePlayerController::durationChanged, this,
            &MoviePlayerViewController::updateControls);
    // The movie screen goes away by itself when the movie ends.
    connect(m_player.get(), &MoviePlayback::playbackFinished, this,
            &MoviePlayerViewController::dismiss, Qt::QueuedConnection);
    connect(view, &MoviePlayerView::escapePressed, this, &MoviePlayerViewController::dismiss);
    // Only the controls bar follows size changes here; the subtitles follow the view themselves.
    connect(view, &MoviePlayerView::sizeDidChange, this,
            &MoviePlayerViewController::layoutControls);
}

MoviePlayerViewController::~MoviePlayerViewController() {
    // Dismisses first, then destroys the subtitles before the player they refer to.
    if (m_presentation)
        m_presentation->dismiss();
    m_subtitles.reset();
    m_player.reset();
}

MoviePlayerView* MoviePlayerViewController::movieView() {
    return qobject_cast<MoviePlayerView*>(view());
}

QWidget* MoviePlayerViewController::loadView() {
    m_view = new MoviePlayerView;
    m_view->setAccessibleName(localized("Video"));
    // At z 20 the controls lie above the subtitle label and button.
    m_view->addOverlay(makeControls(), kControlsZ);
    // m_view is already set, so the bar gets its first width here; later widths come from
    // sizeDidChange.
    layoutControls();
    // Its own window while it shows: the window's ring does not reach it.
    new FocusRing(m_view);
    return m_view;
}

QWidget* MoviePlayerViewController::makeControls() {
    m_controls = new QWidget;
    m_controls->setObjectName("movieControls");
    m_controls->setAccessibleName(localized("Video controls"));
    m_controls->setStyleSheet("#movieControls { background: rgba(240, 240, 240, 220); }");
    auto* layout = new QHBoxLayout(m_controls);
    layout->setContentsMargins(8, 4, 8, 4);

    m_doneButton = new QPushButton(localized("Done"));
    m_doneButton->setAccessibleName(localized("Done"));
    connect(m_doneButton, &QPushButton::clicked, this, &MoviePlayerViewController::dismiss);
    layout->addWidget(m_doneButton);

    m_playButton = new ImageButton("play");
    m_playButton->setAccessibleLabel(localized("Play"));
    m_playButton->setFlat(true);
    connect(m_playButton, &QPushButton::clicked, this, [this] {
        // Any state other than Playing, Stopped included, makes the button play.
        if (m_player->playbackState() == MoviePlayback::Playing)
            m_player->pause();
        else
            m_player->play();
    });
    // Space plays and pauses wherever the focus is, as on the article screen.
    KeyShortcuts::attach(m_playButton, {QKeySequence(Qt::Key_Space)});
    layout->addWidget(m_playButton);

    m_elapsed = new QLabel(MediaSlider::timeText(0));
    m_elapsed->setAccessibleDescription(localized("Elapsed time"));
    layout->addWidget(m_elapsed);

    m_slider = new MediaSlider;
    m_slider->setAccessibleName(localized("Position"));
    // The slider counts thousandths of the movie: an arrow step is 10 (1%) and a page step is 50
    // (5%).
    m_slider->setRange(0, kSliderSteps);
    m_slider->setSingleStep(kSliderSteps / 100);
    m_slider->setPageStep(kSliderSteps / 20);
    // While the slider is held, updateControls leaves its value alone, so the drag is not pulled
    // back.
    connect(m_slider, &QSlider::sliderPressed, this, [this] { m_sliderHeld = true; });
    connect(m_slider, &QSlider::sliderReleased, this, [this] {
        m_sliderHeld = false;
        seekToSlider();
    });
    // Each key's step is a whole move, as a drag is.
    connect(m_slider, &QAbstractSlider::actionTriggered, this, [this](int action) {
        // Drag moves (SliderMove) wait for the release; clicks on the groove and arrow or page
        // keys seek at once.
        if (action != QAbstractSlider::SliderMove && action != QAbstractSlider::SliderNoAction)
            seekToSlider();
    });
    layout->addWidget(m_slider, 1);

    m_remaining = new QLabel(MediaSlider::timeText(0));
    m_remaining->setAccessibleDescription(localized("Remaining time"));
    layout->addWidget(m_remaining);
    return m_controls;
}

void MoviePlayerViewController::seekToSlider() {
    // The seek emits playbackTimeMoved, so the subtitles switch to the new moment's line at once.
    m_player->setCurrentPlaybackTime(m_slider->secondsAt(m_slider->sliderPosition()));
}

void MoviePlayerViewController::layoutControls() {
    // Both are checked because this can run before the view or the controls exist.
    if (m_controls && m_view)
        m_controls->setGeometry(0, 0, m_view->width(), kControlsHeight);
}

void MoviePlayerViewController::updateControls() {
    // Does nothing until makeControls has built the controls.
    if (!m_playButton)
        return;
    const bool playing = m_player->playbackState() == MoviePlayback::Playing;
    m_playButton->setImageName(playing ? "pause" : "play");
    m_playButton->setAccessibleLabel(playing ? localized("Pause") : localized("Play"));
    const double position = m_player->currentPlaybackTime();
    const double length = m_player->duration();
    m_slider->setDuration(length);
    m_elapsed->setText(MediaSlider::timeText(position));
    // Example: at 65.2 s of 300 s, the elapsed label shows the time text of 65.2 and the remaining
    // label shows minus the time text of 234.8.
    m_remaining->setText("-" + MediaSlider::timeText(length - position));
    if (!m_sliderHeld && length > 0)
        m_slider->setValue(int(std::lround(position / length * kSliderSteps)));
}

void MoviePlayerViewController::presentFrom(ViewController* presenting) {
    // A second call does nothing while a presentation object exists, even after that presentation
    // was dismissed.
    if (m_presentation)
        return;
    m_presentation = std::make_unique<FullScreenPresentation>(presenting, this);
    connect(m_presentation.get(), &FullScreenPresentation::dismissed, this,
            &MoviePlayerViewController::dismissed);
    m_presentation->present();
}

bool MoviePlayerViewController::isPresented() const {
    // A dismissed presentation counts as not presented.
    return m_presentation && m_presentation->isPresented();
}

void MoviePlayerViewController::dismiss() {
    if (isPresented())
        m_presentation->dismiss();
}

void MoviePlayerViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    // Before the covered screen comes back and starts its own playback.
    m_player->stop();
}
