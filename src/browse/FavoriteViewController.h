#pragma once

#include "core/ItemRow.h"
#include "platform/ViewController.h"

#include <QPointer>
#include <optional>

class BarButtonItem;
class FavoriteListModel;
class FeedViewCell;
class GlobalVariables;
class LibraryListView;
class PullToRefresh;
class ThumbnailLoader;

// The favorites of all publishers, second tab of a publisher's tab bar: one
// section per publisher (below 900), newest first. A row opens its article
// (through the shared state's ScreenFactory; without one rows open nothing)
// with every favorite of every section, in screen order, as the next-article
// list; the context menu, the Delete key and the Edit mode's delete control
// remove the favorite mark of the row's item (the item stays in the library).
class FavoriteViewController : public ViewController {
    Q_OBJECT
public:
    static constexpr const char* kPageView = "Favorite";

    explicit FavoriteViewController(QObject* parent = nullptr);
    ~FavoriteViewController() override;

    // The article screen opened from here, until this screen shows again.
    QPointer<ViewController> articleView;

    FavoriteListModel* model() const { return m_model; }
    LibraryListView* table() const { return m_table; }
    BarButtonItem* editButton() const { return m_editButton; }

    // Every favorite of every section in screen order, and the one of `guid`
    // (none when no favorite has it).
    ItemRowList getAllFavoriteItems(const QString& guid, std::optional<ItemRow>* current) const;

    // Opens the favorite at `row` (a click, Return, or the accessory).
    void didSelectRow(int row);
    // Removes the favorite mark of the item at `row` (every row of its guid).
    void commitDelete(int row);
    void editButtonPressed();
    void updateEditButton();
    bool isEditing() const;

    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

protected:
    QWidget* loadView() override;

private:
    bool isTablet() const;
    void reloadData();

    GlobalVariables& gVars;
    FavoriteListModel* m_model;
    ThumbnailLoader* m_thumbnails;
    PullToRefresh* m_pull;
    LibraryListView* m_table = nullptr;
    FeedViewCell* m_cell = nullptr;
    BarButtonItem* m_editButton = nullptr;
};
