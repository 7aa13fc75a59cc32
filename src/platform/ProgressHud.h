#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class Clock;
class QLabel;
class QProgressBar;

// A progress overlay shown over a view: a spinner with a label, or a short
// text alone. It lets mouse and keyboard input through to the view below,
// stays at the view's centre moved down by yOffset, and hides after a delay
// on the given clock. With removeFromSuperViewOnHide it deletes itself once
// hidden. Main thread only.
class ProgressHud : public QWidget {
    Q_OBJECT
public:
    // Determinate shows a bar filled to progress() in place of the spinner.
    enum class Mode { Indeterminate, Determinate, Text };

    // Creates the overlay on `view` and shows it. One overlay at a time on a
    // view: those already there go (two texts over each other read as none).
    static ProgressHud* showHUDAddedTo(QWidget* view, Clock& clock);
    // Hides every overlay on `view` at once.
    static void hideAllHUDsForView(QWidget* view);

    void setMode(Mode mode);
    Mode mode() const { return m_mode; }
    // 0 to 1; shown in the determinate mode.
    void setProgress(double progress);
    double progress() const { return m_progress; }
    void setLabelText(const QString& text);
    QString labelText() const;
    void setMargin(int margin);
    int margin() const { return m_margin; }
    void setYOffset(int offset);
    int yOffset() const { return m_yOffset; }
    void setRemoveFromSuperViewOnHide(bool remove) { m_removeOnHide = remove; }
    bool removeFromSuperViewOnHide() const { return m_removeOnHide; }

    // Hides now (delay 0 or less) or when `seconds` have passed on the clock.
    // A later call replaces an earlier pending one.
    void hideAfterDelay(double seconds);
    void hideNow();
    // The delay of the last hideAfterDelay, or -1 before any.
    double hideDelay() const { return m_hideDelay; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Room kept between the box and the view's sides.
    static constexpr int kEdgeRoom = 10;

    ProgressHud(QWidget* view, Clock& clock);
    void place();

    Clock& m_clock;
    QLabel* m_label = nullptr;
    QProgressBar* m_spinner = nullptr;
    Mode m_mode = Mode::Indeterminate;
    int m_margin = 20;
    int m_yOffset = 0;
    bool m_removeOnHide = false;
    double m_hideDelay = -1;
    double m_progress = 0;
    quint64 m_hideGeneration = 0;
};
