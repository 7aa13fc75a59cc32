#include "browse/HomeViewController.h"

#include "core/AppDelegate.h"
#include "platform/Localization.h"
#include "platform/TabBarItem.h"

#include <QPushButton>
#include <QVBoxLayout>

HomeViewController::HomeViewController(QObject* parent)
    : PlaceholderViewController(localized("Quillory"), parent) {
    tabBarItem()->setTitle(localized("Home"));
    tabBarItem()->setImageName("home");
}

const QStringList& HomeViewController::publisherCodes() {
    static const QStringList codes{"VOASE", "VOASD", "PBS"};
    return codes;
}

void HomeViewController::viewDidLoad() {
    QVBoxLayout* layout = contentLayout();
    for (const QString& code : publisherCodes()) {
        auto* button = new QPushButton(code, view());
        button->setObjectName("publisher-" + code);
        button->setAccessibleName(code);
        button->setMinimumHeight(60);
        connect(button, &QPushButton::clicked, this, [this, code, button] {
            if (parentDelegate)
                parentDelegate->onSelectEnterChannel(code, button);
        });
        layout->insertWidget(layout->count() - 1, button);
    }
}
