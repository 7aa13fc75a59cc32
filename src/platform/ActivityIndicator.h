#pragma once

#include <QPointer>
#include <QWidget>

class QTimer;

// The small 20 x 20 spinner shown in the current navigation bar. Stopped at
// first and hidden while stopped. Its turning is only drawing; whether it
// spins is the state tests read (isAnimating).
class ActivityIndicator : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSize = 20;

    explicit ActivityIndicator(QWidget* parent = nullptr);

    void startAnimating();
    void stopAnimating();
    void setAnimating(bool on) { on ? startAnimating() : stopAnimating(); }
    bool isAnimating() const { return m_animating; }
    bool hidesWhenStopped() const { return m_hidesWhenStopped; }
    void setHidesWhenStopped(bool hides);

    // Moves the indicator onto `bar` at x = bar width - 70, y = bar height / 2
    // - 10, and keeps it there when the bar is resized.
    void moveToBar(QWidget* bar);
    // The place on a bar of the given size.
    static QPoint placeInBar(const QSize& barSize);

    QSize sizeHint() const override { return {kSize, kSize}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateVisibility();

    QTimer* m_spin;
    QPointer<QWidget> m_bar;
    int m_step = 0;
    bool m_animating = false;
    bool m_hidesWhenStopped = true;
};
