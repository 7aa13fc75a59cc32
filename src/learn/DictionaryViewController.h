#pragma once

#include "platform/ViewController.h"

#include <QUrl>

class GlobalVariables;
class QLabel;
class QPushButton;
class ServerWebView;

// The content server's dictionary page of one word, in a web view of its own
// (its own off-the-record profile: no bridge, no file access). On a phone it
// carries a close button that takes the page away at once; on a tablet it
// lives in a popover that closes when the user touches outside it. When the
// page cannot be reached (offline, the server down), the application's own
// "Network Error" message takes the page's place.
class DictionaryViewController : public ViewController {
    Q_OBJECT
public:
    // `word` is lower-cased by the caller.
    DictionaryViewController(const QString& word, QObject* parent = nullptr);

    // "<quillory>/queryTranslation.php?word=..&language=..&format=html&
    // extraInfo=All&version=..", each value percent-encoded once; invalid
    // (nothing is loaded) for an empty word.
    static QUrl pageAddress(const QString& quilloryUrl, const QString& word,
                            const QString& language, const QString& version);

    QString stringWord;
    ServerWebView* dictionaryWebView() const { return m_dictionaryWebView; }
    QLabel* labEnglishWord() const { return m_labEnglishWord; }
    QPushButton* buttonClose() const { return m_buttonClose; }
    QUrl address() const { return m_address; }
    // The message shown in the page's place; hidden while the page shows.
    QWidget* networkErrorView() const { return m_networkError; }

    void onClosePressed();

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;

private:
    void showNetworkError();

    GlobalVariables& gVars;
    ServerWebView* m_dictionaryWebView = nullptr;
    QLabel* m_labEnglishWord = nullptr;
    QPushButton* m_buttonClose = nullptr;
    QWidget* m_networkError = nullptr;
    QUrl m_address;
};
