#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

// Lets Escape close what lies over a screen (a popover, a page slid over it)
// before the screen's own keys see it, as a desktop popup does: while
// `isOpen` holds and `owner` shows, an Escape typed in the owner's window
// runs `closeTopmost` and nothing else, so only the next Escape goes back.
class EscapeCloser : public QObject {
    Q_OBJECT
public:
    EscapeCloser(QWidget* owner, std::function<bool()> isOpen, std::function<void()> closeTopmost);
    ~EscapeCloser() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool concerns(QObject* watched) const;

    QPointer<QWidget> m_owner;
    std::function<bool()> m_isOpen;
    std::function<void()> m_closeTopmost;
};
