#pragma once

#include "platform/DeviceInfo.h"
#include "platform/ViewController.h"

#include <QPointer>

class ObservingEvent;
class QButtonGroup;
class QGraphicsOpacityEffect;
class QPropertyAnimation;

// The home screen's floating filter bar: three segments ("All Articles",
// "Video", "Downloaded") that write the home filter into the event
// dictionary under kFilterKey, and that follow every writer of that key. The
// home screen places it over its list and sets its alpha (0 hidden, 0.9
// shown); while hidden it takes no clicks.
class SettingBar : public ViewController {
    Q_OBJECT
public:
    static constexpr const char* kFilterKey = "onShowDownloadOnlyChanged";
    static constexpr int nMargin = 6;

    SettingBar(ObservingEvent* events, DeviceIdiom idiom, QObject* parent = nullptr);
    ~SettingBar() override;

    int selectedSegmentIndex() const;
    // A tap on segment `index`.
    void segCtrlChanged(int index);

    double alpha() const { return m_alpha; }
    // Goes to `alpha` over `durationMs` (0: at once).
    void setAlpha(double alpha, int durationMs = 0);
    // Keeps the bar's place over a parent `width` wide.
    void placeIn(int width);

protected:
    QWidget* loadView() override;

private:
    void observeValue(const QString& key, const QString& newValue);
    void select(int index);
    void applyOpacity(double opacity);

    QPointer<ObservingEvent> m_events;
    DeviceIdiom m_idiom;
    QButtonGroup* segCtrl = nullptr;
    QGraphicsOpacityEffect* m_opacity = nullptr;
    QPointer<QPropertyAnimation> m_animation;
    double m_alpha = 0.0;
};
