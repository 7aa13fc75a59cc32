#pragma once

#include <QString>
#include <functional>

class GlobalVariables;
class QLineEdit;
class QWidget;

// The "Search Articles" field at the top of a list column (the home screen
// and the channel list), there while the setting "showSearchBar" is on.
class ArticleSearchField {
public:
    // Has `show` add the field when the setting is on and there is none yet,
    // and removes the field when the setting is off.
    static void followSetting(GlobalVariables& gVars, QLineEdit*& field,
                              const std::function<void()>& show);
    // A new, empty field at the top of `column`, whose layout is a QVBoxLayout.
    static QLineEdit* insertAtTop(QWidget* column, const QString& objectName);
};
