#pragma once

#include "platform/ViewController.h"

#include <QUrl>
#include <functional>

class GlobalVariables;
class ServerWebView;

// The maker's about page for the user's translation language and device
// model, in a web view of its own (its own off-the-record profile, no
// bridge, no file access), with a share button for the application. The
// page loads once, when the view loads; a page that cannot be loaded shows
// as the web view shows it.
class AboutViewController : public ViewController {
    Q_OBJECT
public:
    explicit AboutViewController(QObject* parent = nullptr);

    // "<site>/about/index.php?language=..&model=..", each value
    // percent-encoded once (a blank in the model becomes "%20").
    static QUrl aboutAddress(const QString& site, const QString& language, const QString& model);

    // Shares the application from the anchor view (the sharing facade);
    // without one the share button does nothing.
    std::function<void(QWidget* anchor)> shareApp;

    ServerWebView* aboutWebView() const { return m_aboutWebView; }
    QUrl address() const { return m_address; }
    void onShareButtonPressed();

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;

private:
    GlobalVariables& gVars;
    ServerWebView* m_aboutWebView = nullptr;
    QUrl m_address;
};
