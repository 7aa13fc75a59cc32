/*
 * Builds alerts and maps button indexes to titles: a non-empty cancel title takes index 0 and the
 * other titles follow in order.
 */
#include "platform/AlertView.h"

QStringList AlertView::buttonTitles() const {
    QStringList titles;
    if (!cancelButtonTitle.isEmpty())
        titles << cancelButtonTitle;
    titles << otherButtonTitles;
    return titles;
}

QString AlertView::buttonTitleAtIndex(int index) const {
    const QStringList titles = buttonTitles();
    // E.g. cancel "Cancel" and others {"OK"}: index 1 is "OK"; with no cancel title "OK" is index
    // 0; -1 or a count past the end gives an empty string.
    return index >= 0 && index < titles.size() ? titles[index] : QString();
}

std::shared_ptr<AlertView> AlertView::make(const QString& title, const QString& message,
                                           const QString& cancelButtonTitle,
                                           const QStringList& otherButtonTitles) {
    auto alert = std::make_shared<AlertView>();
    alert->title = title;
    alert->message = message;
    alert->cancelButtonTitle = cancelButtonTitle;
    alert->otherButtonTitles = otherButtonTitles;
    return alert;
}
