#pragma once

#include "platform/ViewController.h"
#include "settings/AboutViewController.h"
#include "settings/MiscFunctionItem.h"
#include "settings/SettingItemRef.h"
#include "settings/SettingListViewController.h"
#include "settings/TimePickerViewController.h"

#include <QList>
#include <QPointer>
#include <QTime>
#include <functional>
#include <optional>

class GlobalVariables;
class MiscSettingViewCell;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class SettingViewCell;

// The settings screen: a section per settings group (its rows edit the
// group's items in place and save at once) and a last section
// "Miscellaneous" of fixed functions: restore deleted items, review, about,
// clear the cache, the storage used and the version. Option rows open a
// pick-one list, the reminder row a time picker. Leaving the screen saves
// the settings and re-arms the daily reminder. Main thread only.
class SettingViewController : public ViewController {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 52;

    explicit SettingViewController(QObject* parent = nullptr);
    ~SettingViewController() override;

    // Shares the application from the about page; whoever builds the screen
    // hands it in (none: the about page's share button does nothing).
    std::function<void(QWidget* anchor)> shareApp;
    // Makes the about page (an AboutViewController); whoever builds the
    // screen hands it in, as the page's web engine is loaded on first use
    // (none: the about row opens nothing).
    std::function<ViewController*(QObject* parent)> makeAboutScreen;

    QList<MiscFunctionItem> miscFunctions;
    void loadMiscFunctions();

    int numberOfSections() const;
    int numberOfRows(int section) const;
    QString titleForHeader(int section) const;
    // Rows of the table as shown (none before the view exists).
    SettingViewCell* settingCell(int section, int row) const;
    MiscSettingViewCell* miscCell(int row) const;
    QLabel* headerLabel(int section) const;

    // Table again from the settings.
    void reloadData();
    // Tapping a row: a settings row opens its editor; a function row runs
    // its function.
    void didSelectRow(int section, int row);
    // The fixed functions, chosen by a row's `function`.
    void onMiscFunction(const QString& function);
    void onTimeSelectChanged(const QTime& time);

    std::optional<std::pair<int, int>> currentSelectedIndexPath() const {
        return m_currentSelectedIndexPath;
    }
    TimePickerViewController* datePickerViewController() const { return m_datePicker; }
    QWidget* popTimeSelection() const { return m_popTimeSelection; }
    QPointer<SettingListViewController> editor; // the last option list opened
    QPointer<AboutViewController> aboutView;    // the last about screen opened

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

protected:
    QWidget* loadView() override;

private:
    bool isTablet() const;
    QStringList groups() const;
    QList<SettingItemRef> itemsOf(int section) const;
    void rebuild();
    void openTimeEditor(int section, int row, const QVariantMap& item);
    void restoreDeleted();

    GlobalVariables& gVars;
    QScrollArea* m_scroll = nullptr;
    QPointer<QWidget> m_content;
    QList<QLabel*> m_headers;
    QList<QList<SettingViewCell*>> m_settingCells;
    QList<MiscSettingViewCell*> m_miscCells;
    std::optional<std::pair<int, int>> m_currentSelectedIndexPath;
    QPointer<TimePickerViewController> m_datePicker;
    QPointer<QWidget> m_popTimeSelection;
};
