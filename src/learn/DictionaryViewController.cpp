/*
 * Shows the dictionary page of one word. loadView builds a header with the word and a close
 * button, a web view, and a hidden network-error message; viewDidLoad then builds the address with
 * pageAddress from the global site settings and loads it. A failed load swaps the web view for the
 * message, and onClosePressed takes the page off screen on a phone.
 */
#include "learn/DictionaryViewController.h"

#include "core/GlobalVariables.h"
#include "core/ServerWebView.h"
#include "platform/Localization.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEngineSettings>

namespace {

// The engine's code for a load stopped before it ended.
constexpr int kAbortedLoad = -3;

} // namespace

DictionaryViewController::DictionaryViewController(const QString& word, QObject* parent)
    : ViewController(parent), stringWord(word), gVars(*GlobalVariables::getInstance()) {
    setTitle(localized("Dictionary"));
}

QUrl DictionaryViewController::pageAddress(const QString& quilloryUrl, const QString& word,
                                           const QString& language, const QString& version) {
    if (word.isEmpty())
        return QUrl();
    // Each value is encoded on its own, as UTF-8, so a space or an & in a word cannot break the
    // query: "ice cream" becomes ice%20cream.
    const auto encoded = [](const QString& value) {
        return QString::fromLatin1(QUrl::toPercentEncoding(value));
    };
    // The base address is used as given; strict parsing makes malformed text an invalid address
    // instead of a repaired one.
    return QUrl(quilloryUrl + "/queryTranslation.php?word=" + encoded(word) + "&language=" +
                    encoded(language) + "&format=html&extraInfo=All&version=" + encoded(version),
                QUrl::StrictMode);
}

QWidget* DictionaryViewController::loadView() {
    auto* view = new QWidget;
    view->setAccessibleName(title());
    view->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(8, 4, 8, 4);
    m_labEnglishWord = new QLabel(view);
    // Plain text keeps a word that contains tags from being read as markup.
    m_labEnglishWord->setTextFormat(Qt::PlainText);
    m_labEnglishWord->setAccessibleDescription(localized("Word"));
    QFont font = m_labEnglishWord->font();
    font.setBold(true);
    font.setPixelSize(18);
    m_labEnglishWord->setFont(font);
    header->addWidget(m_labEnglishWord, 1);
    m_buttonClose = new QPushButton(localized("Close"), view);
    m_buttonClose->setAccessibleName(localized("Close"));
    connect(m_buttonClose, &QPushButton::clicked, this, [this] { onClosePressed(); });
    header->addWidget(m_buttonClose);
    layout->addLayout(header);

    m_dictionaryWebView = new ServerWebView(view);
    m_dictionaryWebView->setAccessibleName(localized("Dictionary"));
    // A page that cannot be reached shows our message, not the engine's.
    m_dictionaryWebView->page()->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled,
                                                          false);
    connect(m_dictionaryWebView->page(), &QWebEnginePage::loadingChanged, this,
            [this](const QWebEngineLoadingInfo& info) {
                // A load the user or the page's rules stopped is no failure,
                // and an error page of the server is the server's answer.
                if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus &&
                    info.errorCode() != kAbortedLoad &&
                    info.errorDomain() != QWebEngineLoadingInfo::HttpStatusCodeDomain)
                    showNetworkError();
            });
    layout->addWidget(m_dictionaryWebView, 1);

    m_networkError = new QWidget(view);
    auto* message = new QVBoxLayout(m_networkError);
    message->setContentsMargins(16, 16, 16, 16);
    message->addStretch(1);
    auto* title = new QLabel(localized("Network Error"), m_networkError);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    title->setFont(titleFont);
    auto* text = new QLabel(localized("No internet connection."), m_networkError);
    for (QLabel* label : {title, text}) {
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        message->addWidget(label);
    }
    message->addStretch(1);
    // Hidden at first, with the same stretch as the web view, so it fills that space when
    // showNetworkError swaps it in.
    m_networkError->hide();
    layout->addWidget(m_networkError, 1);
    return view;
}

void DictionaryViewController::showNetworkError() {
    m_dictionaryWebView->hide();
    m_networkError->show();
}

void DictionaryViewController::viewDidLoad() {
    // A tablet's popover closes when touched outside, so the button is not needed there.
    if (gVars.platform().device.idiom == DeviceIdiom::Tablet)
        m_buttonClose->hide();
    // Without a word nothing loads: the label stays empty and address() stays invalid.
    if (stringWord.isEmpty())
        return;
    m_address =
        pageAddress(gVars.sites().stringQuilloryUrl, stringWord,
                    gVars.sites().stringTranslationLanguage, gVars.device().stringBundleVersion);
    m_labEnglishWord->setText(stringWord);
    m_dictionaryWebView->loadAllowed(m_address);
}

void DictionaryViewController::onClosePressed() {
    // The press does nothing unless the device is a phone and the view exists.
    if (gVars.platform().device.idiom != DeviceIdiom::Phone || !isViewLoaded())
        return;
    view()->hide();
    // Detaching the view from its parent widget takes it off the screen where it was shown.
    view()->setParent(nullptr);
}
