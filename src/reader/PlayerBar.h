#pragma once

#include "platform/MediaSlider.h"
#include "reader/PlayerBarState.h"

#include <QMap>
#include <QPointer>
#include <QWidget>

class ImageButton;
class PlayerBarController;
class QFrame;
class QLabel;
class QProgressBar;
class QPropertyAnimation;

// The control strip at the foot of the article screen: seven of the eleven
// image buttons in the slots of PlayerBarLayout, the position slider with its
// two time labels, the download bar, the paragraph-pause panel, the sleep
// label and the settings shortcut. It draws a PlayerBarState and reports
// presses as signals; PlayerBarController decides. A button's accessible
// name and checked state say what it does now (PlayerBarNames).
class PlayerBar : public QWidget {
    Q_OBJECT
public:
    explicit PlayerBar(QWidget* parent = nullptr);
    ~PlayerBar() override;

    void apply(const PlayerBarState& state);
    // Both ways: presses to `controller`, its state and spins to this bar.
    void connectTo(PlayerBarController& controller);

    // Button of a PlayerBarLayout id, or "setting" for the shortcut.
    ImageButton* button(const QString& id) const { return m_buttons.value(id); }
    QSlider* progressSlider() const { return m_slider; }
    QProgressBar* progressBar() const { return m_progressBar; }
    QLabel* currentPlayTime() const { return m_currentPlayTime; }
    QLabel* totalPlayTime() const { return m_totalPlayTime; }
    QLabel* replayLabel() const { return m_replayLabel; }
    QFrame* pauseView() const { return m_pauseView; }
    QLabel* pauseSeconds() const { return m_pauseSeconds; }
    QLabel* sleepTimerLabel() const { return m_sleepTimerLabel; }

    // Turns the button's image once (-5 radians in half a second).
    void spin(const QString& id);

    // Where the keyboard's focus belongs in the bar: Play while it can take
    // it, else the bar's first control that can (which hands it to Play
    // once Play can take it, unless the focus moved on meanwhile).
    QWidget* focusHome();

    // The slider's row and the buttons' row, and above them the timers' row
    // while the sleep timer or a paragraph pause runs.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void buttonPressed(const QString& id);
    void sliderTouchDown();
    void sliderValueChanged(double value);
    void sliderTouchUp(double value);

protected:
    void resizeEvent(QResizeEvent* event) override;
    // A control of the bar that hides or turns off while it holds the focus
    // hands it to focusHome(), not to the screen's first control.
    bool focusNextPrevChild(bool next) override;

private:
    // Space plays and pauses, Left rewinds 5 seconds, Right steps the slider
    // on, Ctrl+Down opens the next article, Ctrl+D stars it; the window's
    // menu lists each button the bar can show.
    void addKeys();
    void placeButtons();
    void placeTopRow();
    int timersRowHeight() const;
    void setSettingButtonFaded(bool faded);
    bool isFocusStop(const QWidget* widget) const;
    // The focus is on `control`, which can no longer hold it.
    bool passFocusOn(const QWidget* control);
    // A toggle button shows the state's check mark, without acting.
    void showChecked(const QString& id);
    double sliderValue() const;
    void setSliderValue(int value);

    PlayerBarState m_state;
    QMap<QString, ImageButton*> m_buttons;
    MediaSlider* m_slider;
    QProgressBar* m_progressBar;
    QLabel* m_currentPlayTime;
    QLabel* m_totalPlayTime;
    QLabel* m_replayLabel;
    QFrame* m_pauseView;
    QLabel* m_pauseSeconds;
    QLabel* m_sleepTimerLabel;
    QPointer<QPropertyAnimation> m_fade;
    // Holds the focus for Play until Play can take it.
    QPointer<QWidget> m_focusStandIn;
    bool m_settingFaded = false;
    int m_timersRow = 0; // height of the timers' row, 0 while none runs
};
