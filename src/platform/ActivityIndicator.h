#pragma once

#include <QPointer>
#include <QWidget>

class QTimer;

// The small 20 x 20 spinner shown in the current navigation bar. It spins
// while a screen has started it (isAnimating) or while the network is busy
// (setNetworkActive, the network indicator of the window), and is hidden
// otherwise. Screen readers meet it as "Loading", an animation whose busy
// state follows the spinning.
class ActivityIndicator : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSize = 20;

    explicit ActivityIndicator(QWidget* parent = nullptr);

    void startAnimating();
    void stopAnimating();
    void setAnimating(bool on) { on ? startAnimating() : stopAnimating(); }
    bool isAnimating() const { return m_animating; }
    // Content requests are running.
    void setNetworkActive(bool active);
    bool isNetworkActive() const { return m_networkActive; }
    // Started by a screen or by the network.
    bool isSpinning() const { return m_animating || m_networkActive; }
    bool hidesWhenStopped() const { return m_hidesWhenStopped; }
    void setHidesWhenStopped(bool hides);

    // Moves the indicator onto `bar` at x = bar width - 70, y = bar height / 2
    // - 10, and keeps it there when the bar is resized. On a navigation bar it
    // is the bar's accessory: further left where the bar's right items need
    // the room, and the title leaves room for it.
    void moveToBar(QWidget* bar);
    // The place on a bar of the given size.
    static QPoint placeInBar(const QSize& barSize);

    QSize sizeHint() const override { return {kSize, kSize}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateSpinning(bool wasSpinning);
    void moveOnBar();
    void updateVisibility();

    QTimer* m_spin;
    QPointer<QWidget> m_bar;
    int m_step = 0;
    bool m_animating = false;
    bool m_networkActive = false;
    bool m_hidesWhenStopped = true;
};
