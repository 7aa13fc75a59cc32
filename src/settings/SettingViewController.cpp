/*
 * Builds the settings screen as a scroll area of hand-made rows: one section per settings group,
 * then a last section of miscellaneous functions. rebuild makes the headers and cells and keeps
 * them in m_headers, m_settingCells and m_miscCells; reloadData refreshes those widgets in place
 * while the section and row counts still match, and rebuilds otherwise. A click reaches
 * didSelectRow with its section and row, which pushes an option list or opens the time picker. It
 * remembers the row in m_currentSelectedIndexPath, so onTimeSelectChanged can write the picked
 * time back into that item and save.
 */
#include "settings/SettingViewController.h"

#include "core/GlobalVariables.h"
#include "core/SocialHelper.h"
#include "core/library/LibraryQueries.h"
#include "core/library/LibraryRestore.h"
#include "platform/Accessible.h"
#include "platform/AlertView.h"
#include "platform/Localization.h"
#include "platform/NavigationController.h"
#include "platform/PopupPlacement.h"
#include "platform/TabBarItem.h"
#include "platform/UrlOpener.h"
#include "settings/AboutViewController.h"
#include "settings/MiscSettingViewCell.h"
#include "settings/SettingPlayerViewController.h"
#include "settings/SettingRowFrame.h"
#include "settings/SettingSelectViewController.h"
#include "settings/SettingViewCell.h"
#include "settings/TimePickerViewController.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

// The same name opens and closes the page log, on appearing and on disappearing.
constexpr const char* kPageView = "Setting";
// Size of the tablet popup that holds the time picker.
constexpr int kTimeEditorWidth = 320;
constexpr int kTimeEditorHeight = 216;

bool isTimeItem(const QVariantMap& item) {
    const QVariant type = item.value("type");
    // The type is compared as text, so a number 5 and a string "5" both match; without a
    // stringValue the item is not a time item.
    return type.isValid() && type.toString() == "5" && item.contains("stringValue");
}

// A controller made for one use that is no longer shown goes.
void dropUnused(ViewController* controller) {
    // A controller still in a navigation stack is left alone; deleteLater lets any event in
    // progress finish first.
    if (controller && !controller->navigationController())
        controller->deleteLater();
}

} // namespace

SettingViewController::SettingViewController(QObject* parent)
    : ViewController(parent), gVars(*GlobalVariables::getInstance()) {
    setTitle(localized("Setting"));
    tabBarItem()->setTitle(localized("Setting"));
    tabBarItem()->setImageName("setting");
}

SettingViewController::~SettingViewController() {
    // A QPointer, so if the popup went with its parent view first, this deletes null, which does
    // nothing.
    delete m_popTimeSelection;
}

bool SettingViewController::isTablet() const {
    return gVars.platform().device.idiom == DeviceIdiom::Tablet;
}

QStringList SettingViewController::groups() const {
    return gVars.settings().settingsList;
}

QList<SettingItemRef> SettingViewController::itemsOf(int section) const {
    const QStringList names = groups();
    // Any index outside the groups, the miscellaneous section's included, gives no items.
    if (section < 0 || section >= names.size())
        return {};
    return SettingItemRef::itemsOf(gVars.settings().userSettings, names.at(section));
}

void SettingViewController::loadMiscFunctions() {
    miscFunctions =
        MiscFunctionItem::load(LibraryQueries::storageUsed(gVars.device().stringCachesPath),
                               gVars.device().stringBundleVersion);
}

int SettingViewController::numberOfSections() const {
    // One more than the groups: with 3 groups there are 4 sections, and index 3 is the
    // miscellaneous one.
    return int(groups().size()) + 1;
}

int SettingViewController::numberOfRows(int section) const {
    if (section == int(groups().size()))
        return int(miscFunctions.size());
    return int(itemsOf(section).size());
}

QString SettingViewController::titleForHeader(int section) const {
    if (section == int(groups().size()))
        return localized("Miscellaneous");
    return localized(groups().value(section));
}

SettingViewCell* SettingViewController::settingCell(int section, int row) const {
    if (section < 0 || section >= m_settingCells.size() || row < 0 ||
        row >= m_settingCells[section].size())
        return nullptr;
    return m_settingCells[section][row];
}

MiscSettingViewCell* SettingViewController::miscCell(int row) const {
    return row >= 0 && row < m_miscCells.size() ? m_miscCells[row] : nullptr;
}

QLabel* SettingViewController::headerLabel(int section) const {
    return section >= 0 && section < m_headers.size() ? m_headers[section] : nullptr;
}

QWidget* SettingViewController::loadView() {
    m_scroll = new QScrollArea;
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setAccessibleName(title());
    // The rows take the keyboard, not the page around them; the row that
    // takes the focus scrolls into sight.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    // The scroll area is the context, so this connection ends with it; only widgets inside the
    // rows scroll into sight, e.g. a row reached by Tab below the fold.
    connect(qApp, &QApplication::focusChanged, m_scroll, [this](QWidget*, QWidget* now) {
        if (now && m_content && m_content->isAncestorOf(now))
            m_scroll->ensureWidgetVisible(now);
    });
    // Loaded before rebuild, which makes one row per misc function.
    loadMiscFunctions();
    rebuild();
    return m_scroll;
}

void SettingViewController::rebuild() {
    // The old rows are taken out of the scroll area and deleted once control returns to the event
    // loop.
    if (m_content) {
        m_content->hide();
        m_scroll->takeWidget();
        m_content->deleteLater();
    }
    // Cleared so that the lookups never return the old, dying cells.
    m_headers.clear();
    m_settingCells.clear();
    m_miscCells.clear();

    auto* content = new QWidget;
    content->setAutoFillBackground(true);
    QPalette palette = content->palette();
    palette.setColor(QPalette::Window, QColor(0xef, 0xef, 0xf4));
    content->setPalette(palette);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 24);
    layout->setSpacing(0);
    const DeviceIdiom idiom = gVars.platform().device.idiom;

    const int sections = numberOfSections();
    for (int section = 0; section < sections; ++section) {
        auto* header = new QLabel(titleForHeader(section), content);
        header->setTextFormat(Qt::PlainText);
        // Indented like the rows: 60 on a tablet, 20 on a phone.
        header->setContentsMargins(SettingRowFrame::leftEdge(idiom), 18, 16, 6);
        QFont font = header->font();
        font.setBold(true);
        font.setCapitalization(QFont::AllUppercase);
        header->setFont(font);
        layout->addWidget(header);
        m_headers << header;

        QList<SettingViewCell*> cells;
        // Every section but the last is a settings group.
        if (section < sections - 1) {
            const QList<SettingItemRef> items = itemsOf(section);
            for (int row = 0; row < items.size(); ++row) {
                auto* cell = new SettingViewCell(gVars, items[row], idiom, kRowHeight, content);
                SettingRowFrame::setShade(cell, row, 0.95);
                // Section and row are copied in; they stay right because reloadData rebuilds
                // whenever the counts change.
                connect(cell, &SettingViewCell::clicked, this,
                        [this, section, row] { didSelectRow(section, row); });
                layout->addWidget(cell);
                cells << cell;
            }
        } else {
            for (int row = 0; row < miscFunctions.size(); ++row) {
                auto* cell = new MiscSettingViewCell(
                    miscFunctions[row], idiom, kRowHeight,
                    [this](const QString& function) { onMiscFunction(function); }, content);
                SettingRowFrame::setShade(cell, row, 0.95);
                layout->addWidget(cell);
                m_miscCells << cell;
            }
        }
        // The miscellaneous section adds an empty list too, so m_settingCells has one entry per
        // section, which the shape check in reloadData counts on.
        m_settingCells << cells;
    }
    // Keeps the rows at the top when the screen is taller than they are.
    layout->addStretch(1);
    m_content = content;
    m_scroll->setWidget(content);
}

void SettingViewController::reloadData() {
    // Before loadView there are no rows to refresh; loadView builds them from the settings anyway.
    if (!isViewLoaded())
        return;
    // The counts are compared against the widgets; a group that gained an item, or one more misc
    // row, forces a full rebuild.
    bool sameShape =
        m_settingCells.size() == numberOfSections() && m_miscCells.size() == miscFunctions.size();
    for (int section = 0; sameShape && section < numberOfSections() - 1; ++section)
        sameShape = m_settingCells[section].size() == numberOfRows(section);
    if (!sameShape) {
        rebuild();
        return;
    }
    // Same shape: the existing widgets are given the current items, so the focused row keeps its
    // focus.
    for (int section = 0; section < numberOfSections() - 1; ++section) {
        const QList<SettingItemRef> items = itemsOf(section);
        for (int row = 0; row < items.size(); ++row)
            m_settingCells[section][row]->updateCellData(items[row]);
        m_headers[section]->setText(titleForHeader(section));
    }
    for (int row = 0; row < miscFunctions.size(); ++row)
        m_miscCells[row]->updateCellData(miscFunctions[row]);
}

void SettingViewController::didSelectRow(int section, int row) {
    // The last section holds the function rows; only those with a button run anything.
    if (section == numberOfSections() - 1) {
        if (row >= 0 && row < miscFunctions.size() && miscFunctions[row].hasButton())
            onMiscFunction(miscFunctions[row].function);
        return;
    }
    const QList<SettingItemRef> items = itemsOf(section);
    if (row < 0 || row >= items.size())
        return;
    // Remembered for onTimeSelectChanged, which writes the picked time into this row's item.
    m_currentSelectedIndexPath = std::make_pair(section, row);
    const QVariantMap item = items[row].item(gVars.settings().userSettings);
    if (item.contains("options")) {
        // The previous list goes only if nothing shows it now.
        dropUnused(editor);
        SettingListViewController* list;
        // The playerBar item gets its own list; every other option item gets the general one.
        if (item.value("key").toString() == "playerBar")
            list = new SettingPlayerViewController(gVars, items[row], this);
        else
            list = new SettingSelectViewController(gVars, items[row], this);
        list->setTitle(localized(item.value("title").toString()));
        editor = list;
        if (NavigationController* navigation = navigationController())
            navigation->pushViewController(list, true);
    } else if (isTimeItem(item)) {
        openTimeEditor(section, row, item);
    }
}

void SettingViewController::openTimeEditor(int section, int row, const QVariantMap& item) {
    // One editor at a time: the old popup is deleted, and the old picker is dropped unless it is
    // still on a navigation stack.
    delete m_popTimeSelection;
    dropUnused(m_datePicker);
    const QString stringValue = item.value("stringValue").toString();
    m_datePicker = new TimePickerViewController(this);
    // The detail is a format whose "%@" takes the current time, e.g. "07:30".
    m_datePicker->setTitle(
        formatWithArgs(localized(item.value("detail").toString()), {stringValue}));
    m_datePicker->setTimeText(stringValue);
    m_datePicker->onTimeSelectChanged = [this](const QTime& time) { onTimeSelectChanged(time); };

    if (isTablet()) {
        // A Qt::Popup window closes when the user clicks outside it, which ends the editing.
        auto* popup = new QFrame(view(), Qt::Popup);
        popup->setFrameShape(QFrame::StyledPanel);
        popup->setAccessibleName(m_datePicker->title());
        auto* layout = new QVBoxLayout(popup);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* heading = new QLabel(m_datePicker->title(), popup);
        heading->setTextFormat(Qt::PlainText);
        heading->setAlignment(Qt::AlignCenter);
        heading->setContentsMargins(8, 8, 8, 0);
        // The title changes with each picked time; the heading is the context, so the connection
        // ends with the popup, and the copied QPointer guards against a deleted picker.
        connect(m_datePicker, &ViewController::titleChanged, heading,
                [heading, popup, picker = m_datePicker] {
                    if (!picker)
                        return;
                    heading->setText(picker->title());
                    popup->setAccessibleName(picker->title());
                });
        layout->addWidget(heading);
        layout->addWidget(m_datePicker->view());
        popup->resize(kTimeEditorWidth, kTimeEditorHeight);
        m_popTimeSelection = popup;
        // In the tree under the screen, where a screen reader finds it.
        Accessible::setPopup(view(), popup);
        popup->show();
        // Above its row, where its arrow points from; below it or over it
        // only where the screen leaves no room above. Placed once shown, when
        // its frame is known.
        if (SettingViewCell* cell = settingCell(section, row))
            PopupPlacement::place(popup, cell, PopupPlacement::Side::Above,
                                  QRect(SettingRowFrame::leftEdge(DeviceIdiom::Tablet), 0,
                                        popup->width(), cell->height()));
        // The time edit takes the keyboard at once, so the arrow keys change the time without a
        // click.
        m_datePicker->datePicker()->setFocus();
    } else if (NavigationController* navigation = navigationController()) {
        // On a phone the picker is pushed as a screen of its own.
        navigation->pushViewController(m_datePicker, true);
    }
}

void SettingViewController::onTimeSelectChanged(const QTime& time) {
    // Without a selected row, or with an invalid time, nothing is written.
    if (!m_currentSelectedIndexPath || !time.isValid())
        return;
    const QList<SettingItemRef> items = itemsOf(m_currentSelectedIndexPath->first);
    const int row = m_currentSelectedIndexPath->second;
    // The groups may have changed since the picker opened, so the row is checked again.
    if (row < 0 || row >= items.size())
        return;
    QVariantMap item = items[row].item(gVars.settings().userSettings);
    // Nor is anything written to an item that is no longer a time item.
    if (!isTimeItem(item))
        return;
    // Two-digit hours and minutes: 7:05 gives "07:05", the 5 characters setTimeText accepts.
    const QString text = time.toString("HH:mm");
    item.insert("stringValue", text);
    items[row].setItem(gVars.settings().userSettings, item);
    // The row shows the new time before the settings are saved.
    reloadData();
    gVars.saveUserData(1);
    // The reminder follows at once, whether or not the screen is left.
    if (item.value("key").toString() == "localNotificationTime")
        gVars.startLocalNotification();
    // The open picker's title follows the new time too.
    if (m_datePicker)
        m_datePicker->setTitle(formatWithArgs(localized(item.value("detail").toString()), {text}));
}

void SettingViewController::onMiscFunction(const QString& function) {
    if (function == "clearCache") {
        // After the cache is emptied the function rows are reloaded, so the storage figure they
        // show is current.
        LibraryQueries::emptyCacheFolder(gVars);
        loadMiscFunctions();
        reloadData();
    } else if (function == "reviewUs") {
        QString site = gVars.sites().stringBaseUrl;
        // Trailing slashes go, so the path is joined with exactly one.
        while (site.endsWith('/'))
            site.chop(1);
        // A desktop without a browser opens nothing: say so, as sharing does.
        if (!gVars.platform().urls->openUrl(QUrl(site + "/quillory/redirectReview.php")))
            gVars.platform().alerts->show(
                AlertView::make(LocalizedFormat("Review Failed!"),
                                LocalizedFormat("Error Description：%@",
                                                localized("The browser could not be opened.")),
                                LocalizedFormat("OK")));
    } else if (function == "aboutUs" && makeAboutScreen) {
        // Any earlier about screen that is no longer shown is dropped first.
        dropUnused(aboutView);
        auto* about = static_cast<AboutViewController*>(makeAboutScreen(this));
        about->shareApp = shareApp;
        aboutView = about;
        if (NavigationController* navigation = navigationController())
            navigation->pushViewController(about, true);
    } else if (function == "restoreDeleted") {
        restoreDeleted();
    }
}

void SettingViewController::restoreDeleted() {
    // Shown when there is no database; restoreDeleted can replace it with its own reason.
    QString error = localized("The library is not open.");
    const bool restored =
        gVars.database() && LibraryRestore::restoreDeleted(*gVars.database(), &error);
    const QString message =
        restored ? LocalizedFormat("Deleted Channels & Article items has been restored!")
                 : LocalizedFormat("Deleted items could not be restored: %@", error);
    gVars.platform().alerts->show(
        AlertView::make(localized("Information"), message, localized("Ok")));
}

void SettingViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    gVars.updateDisableIdleTimer();
    // The function rows are read again on each appearance; viewDidAppear then refreshes the table.
    loadMiscFunctions();
    SocialHelper::beginLogPageView(kPageView);
}

void SettingViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    // Picks up changes made in the option lists or the picker while this screen was covered.
    reloadData();
}

void SettingViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    SocialHelper::endLogPageView(kPageView);
}

void SettingViewController::viewDidDisappear(bool animated) {
    ViewController::viewDidDisappear(animated);
    // Leaving saves the settings and re-arms the reminder, whatever was changed.
    gVars.startLocalNotification();
    gVars.saveUserData(1);
}
