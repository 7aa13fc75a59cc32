#include "learn/VocabularyViewController.h"

#include "platform/Localization.h"
#include "platform/TabBarItem.h"

VocabularyViewController::VocabularyViewController(QObject* parent)
    : PlaceholderViewController(localized("My Vocabulary"), parent) {
    tabBarItem()->setTitle(localized("Vocabulary"));
    tabBarItem()->setImageName("vocabulary");
}
