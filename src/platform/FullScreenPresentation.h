#pragma once

#include <QObject>
#include <QPointer>

class ViewController;

// A full-screen modal presentation: `presented`'s view becomes a
// full-screen window over the application, which takes no input meanwhile.
// The screens it covers (everything in the window of `presenting`) disappear
// and, after dismiss(), appear again, with the hooks in the usual order:
// will-disappear (covered), will-appear (presented), then did-disappear,
// did-appear; dismissal the other way round. Closing the window dismisses.
//
// Owns neither controller. Main thread only.
class FullScreenPresentation : public QObject {
    Q_OBJECT
public:
    FullScreenPresentation(ViewController* presenting, ViewController* presented,
                           QObject* parent = nullptr);
    ~FullScreenPresentation() override;

    void present();
    void dismiss();
    bool isPresented() const { return m_presented; }

signals:
    // After the covered screens appeared again.
    void dismissed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<ViewController> m_presenting;
    QPointer<ViewController> m_shown;
    QPointer<ViewController> m_covered; // set while it is hidden by the presentation
    bool m_presented = false;
};
