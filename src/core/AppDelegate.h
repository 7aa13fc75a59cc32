#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class GlobalVariables;

// The application delegate: builds the window on the home screen, enters
// publishers and answers the application's life-cycle events.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    explicit AppDelegate(GlobalVariables& gVars, QObject* parent = nullptr);
    ~AppDelegate() override;

    bool didFinishLaunching();
    QWidget* window() const { return m_window; }

private:
    GlobalVariables& gVars;
    QPointer<QWidget> m_window;
};
