#pragma once

#include "platform/ImageButton.h"
#include "platform/MediaSlider.h"
#include "platform/ViewController.h"

#include <QPointer>
#include <QPushButton>
#include <QUrl>
#include <memory>

class FullScreenPresentation;
class GlobalVariables;
class MoviePlayerController;
class MoviePlayerSubtitles;
class MoviePlayerView;
class QLabel;

// The full-screen movie player screen: the movie (MoviePlayerController) in
// its view, the player's own controls over it (Done, play and pause, the
// position) and the subtitles (MoviePlayerSubtitles). It is presented full
// screen over the screen that opened it and goes away with Done, Escape,
// closing its window or the end of the movie (also after a playback error);
// it then stops the movie and reports dismissed(). Its owner deletes it then,
// which releases the player and ends the "PlayVideo" event.
class MoviePlayerViewController : public ViewController {
    Q_OBJECT
public:
    MoviePlayerViewController(GlobalVariables& gVars, const QUrl& contentUrl,
                              QObject* parent = nullptr);
    ~MoviePlayerViewController() override;

    MoviePlayerController& moviePlayer() const { return *m_player; }
    MoviePlayerSubtitles& subtitles() const { return *m_subtitles; }
    MoviePlayerView* movieView();

    // Shows the player full screen over `presenting` (and the screens around it).
    void presentFrom(ViewController* presenting);
    bool isPresented() const;
    // Leaves full screen: the movie stops and the covered screens come back.
    void dismiss();

    // Valid once the view is loaded.
    QPushButton* doneButton() const { return m_doneButton; }
    ImageButton* playButton() const { return m_playButton; }
    MediaSlider* positionSlider() const { return m_slider; }

    void viewWillDisappear(bool animated) override;

signals:
    void dismissed();

protected:
    QWidget* loadView() override;

private:
    QWidget* makeControls();
    void updateControls();
    void layoutControls();
    // Plays from the time the slider's knob stands for.
    void seekToSlider();

    GlobalVariables& gVars;
    // Declared before the subtitles, which are released first.
    std::unique_ptr<MoviePlayerController> m_player;
    QPointer<MoviePlayerView> m_view;
    std::unique_ptr<MoviePlayerSubtitles> m_subtitles;
    std::unique_ptr<FullScreenPresentation> m_presentation;
    QPointer<QWidget> m_controls;
    QPointer<QPushButton> m_doneButton;
    QPointer<ImageButton> m_playButton;
    QPointer<MediaSlider> m_slider;
    QPointer<QLabel> m_elapsed;
    QPointer<QLabel> m_remaining;
    bool m_sliderHeld = false;
};
