#pragma once

#include <QGraphicsView>
#include <QList>
#include <QSize>

class QGraphicsProxyWidget;
class QGraphicsScene;
class QGraphicsVideoItem;

// The movie player's view: the video, kept in its aspect ratio on black and
// filling the view, with widgets laid over it as items of the same scene
// (overlay widgets on a video widget are not drawn reliably). Overlay widgets
// are placed in view coordinates and keep them when the view is resized.
//
// A change of the view's size reports sizeWillChange() and then, with the
// video laid out again,
// sizeDidChange(). Escape asks to leave (escapePressed()).
//
// Tab and Shift+Tab walk the controls laid over the video, round the end:
// the overlays from top to bottom and left to right, and inside each its
// controls in reading order (FocusChain). The view takes the focus when it
// shows (so that the keys reach it); its video surface takes none of its own.
class MoviePlayerView : public QGraphicsView {
    Q_OBJECT
public:
    explicit MoviePlayerView(QWidget* parent = nullptr);

    QGraphicsVideoItem* videoItem() const { return m_videoItem; }
    // Lays `widget` over the video (the scene takes it); a higher `z` lies
    // above a lower one.
    QGraphicsProxyWidget* addOverlay(QWidget* widget, qreal z);
    // The controls Tab stops at, in order.
    QList<QWidget*> tabStops() const;
    // The control over the video that holds the focus, or none.
    QWidget* focusedControl() const;

signals:
    void sizeWillChange(const QSize& oldSize);
    void sizeDidChange();
    void escapePressed();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void layoutVideo();

    QGraphicsScene* m_scene;
    QGraphicsVideoItem* m_videoItem;
};
