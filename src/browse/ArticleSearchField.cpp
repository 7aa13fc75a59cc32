#include "browse/ArticleSearchField.h"

#include "core/GlobalVariables.h"
#include "platform/Localization.h"

#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

void ArticleSearchField::followSetting(GlobalVariables& gVars, QLineEdit*& field,
                                       const std::function<void()>& show) {
    const bool wanted =
        gVars.getSettingItemValue("general", "showSearchBar", "", SettingType::Number).toInt() != 0;
    if (wanted && !field) {
        show();
    } else if (!wanted && field) {
        // Out of sight at once, so that the screen coming back hands the
        // focus it held to a control that stays.
        field->hide();
        field->deleteLater();
        field = nullptr;
    }
}

QLineEdit* ArticleSearchField::insertAtTop(QWidget* column, const QString& objectName) {
    auto* field = new QLineEdit(column);
    field->setObjectName(objectName);
    field->setPlaceholderText(localized("Search Articles"));
    field->setAccessibleName(localized("Search Articles"));
    field->setClearButtonEnabled(true);
    // The field's clear button shows only an image: it reads as what it does.
    for (QToolButton* clear : field->findChildren<QToolButton*>())
        clear->setAccessibleName(localized("Clear"));
    static_cast<QVBoxLayout*>(column->layout())->insertWidget(0, field);
    return field;
}
