#include "browse/HomeViewController.h"

#include "browse/ArticleSearchField.h"
#include "browse/ContentListRequests.h"
#include "browse/DownloadAllJob.h"
#include "browse/FeedViewController.h"
#include "browse/FilterBarFader.h"
#include "browse/HomeListModel.h"
#include "browse/HomeRefresh.h"
#include "browse/PublishersCell.h"
#include "browse/SectionHeaderDelegate.h"
#include "browse/SettingBar.h"
#include "core/ContentClients.h"
#include "core/Edition.h"
#include "core/FeedViewCell.h"
#include "core/GlobalVariables.h"
#include "core/LibraryListWiring.h"
#include "core/ScreenFactory.h"
#include "core/SocialHelper.h"
#include "core/ThumbnailLoader.h"
#include "core/library/LibraryQueries.h"
#include "platform/BarButtonItem.h"
#include "platform/FocusChain.h"
#include "platform/KeyShortcuts.h"
#include "platform/LibraryListView.h"
#include "platform/Localization.h"
#include "platform/NavigationController.h"
#include "platform/NavigationItem.h"
#include "platform/ObservingEvent.h"
#include "platform/PullToRefresh.h"
#include "platform/TabBarItem.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <utility>

namespace {

constexpr const char* kPageView = "Home";
constexpr qint64 kPullDoneMs = 2000;
constexpr int kPublisherColumnWidth = 320;
constexpr int kPaneGap = 4;
constexpr int kInstructionSlideMs = 600;

// The table of the home screen: reports every layout and scroll, so that the
// publisher row (a widget over the table's first row) follows its row.
class HomeTableView : public LibraryListView {
public:
    using LibraryListView::LibraryListView;
    std::function<void()> onLayout;

protected:
    void updateGeometries() override {
        LibraryListView::updateGeometries();
        if (onLayout)
            onLayout();
    }
    void scrollContentsBy(int dx, int dy) override {
        LibraryListView::scrollContentsBy(dx, dy);
        if (onLayout)
            onLayout();
    }
};

// The publisher row: as high as its buttons need, drawn by the widget over it.
class PublishersRowDelegate : public QStyledItemDelegate {
public:
    PublishersRowDelegate(std::function<int()> height, QObject* parent)
        : QStyledItemDelegate(parent), m_height(std::move(height)) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return QSize(option.rect.width(), m_height());
    }
    void paint(QPainter*, const QStyleOptionViewItem&, const QModelIndex&) const override {}

private:
    std::function<int()> m_height;
};

} // namespace

HomeViewController::HomeViewController(QObject* parent)
    : ViewController(parent), gVars(*GlobalVariables::getInstance()),
      m_requests(std::make_unique<ContentListRequests>(gVars.contentClients().lists())),
      m_refresh(std::make_unique<HomeRefresh>(gVars, *m_requests)),
      m_fader(std::make_unique<FilterBarFader>(gVars.clock())),
      m_model(new HomeListModel(gVars, isTablet(), this)),
      m_thumbnails(new ThumbnailLoader(gVars.clock(), gVars.contentClients().pictures(), this)),
      m_pull(new PullToRefresh(this)),
      m_feedViewController(new FeedViewController({}, -1, QString(), this)),
      m_download(new DownloadAllJob(gVars, this)) {
    QString title = localized("Quillory");
    if (gVars.device().stringBundleIdentifier ==
        QLatin1String(Edition::kFullEditionBundleIdentifier))
        title += " Pro";
    setTitle(title);
    m_feedViewController->parentDelegate = this;
    m_feedViewController->onOwnerRefresh = [this] { doRefresh(); };
    m_download->listItems = [this] {
        return gVars.database() ? HomeQueries::rows(*gVars.database(), 0).value() : ItemRowList();
    };
    m_download->rightBarItem = [this] { return getRightBarItem(); };
    m_model->setDownloadEntries([this](const QString& guid) { return m_download->entryOf(guid); });
    m_download->showIn(
        this, [this] { reloadData(); }, [this] { return m_table ? m_table->viewport() : nullptr; });
    if (isTablet()) {
        tabBarItem()->setTitle(localized("Home"));
        tabBarItem()->setImageName("home");
    }

    LibraryListWiring::connectPull(*m_pull, this, listHandlers());
    // A pull down shows the filter bar.
    connect(m_pull, &PullToRefresh::pulledBy, this,
            [this](int distance) { m_fader->dragged(-distance); });

    HomeRefresh* job = m_refresh.get();
    connect(job, &HomeRefresh::textOverlay, this, [this](const QString& text, int seconds) {
        GlobalVariables::showHudText(text, overlayView(), seconds);
    });
    connect(job, &HomeRefresh::spinnerOverlay, this, [this](const QString& text, int seconds) {
        GlobalVariables::showHudLabel(text, overlayView(), seconds);
    });
    connect(job, &HomeRefresh::itemsChanged, this, [this] {
        setNavigationBarButton();
        stopDownloadQueue();
        if (isTablet()) {
            m_feedViewController->stopDownloadQueue();
            updateIpadHomeArticles();
        }
        reloadData();
    });
    connect(job, &HomeRefresh::publishersChanged, this, [this] {
        loadPublisherItems();
        reloadData();
    });
    connect(job, &HomeRefresh::searchResult, this, &HomeViewController::onDoSearch);
}

HomeViewController::~HomeViewController() {
    // The refresh's requests answer through the requests object: it goes first.
    m_refresh.reset();
    m_requests.reset();
}

LibraryListWiring::Handlers HomeViewController::listHandlers() {
    return {[this](int row) { didSelectItem(m_model->itemIndexOf(row)); },
            [this](int row) { commitDelete(m_model->itemIndexOf(row)); },
            [this] { reloadTableViewDataSource(); }, [this] { return m_reloading; },
            [this] { doneLoadingTableViewData(); }};
}

bool HomeViewController::isTablet() const {
    return gVars.platform().device.idiom == DeviceIdiom::Tablet;
}

QWidget* HomeViewController::loadView() {
    auto* root = new QWidget;
    root->setAccessibleName(localized("Home"));
    root->installEventFilter(this);

    m_listColumn = new QWidget(root);
    auto* column = new QVBoxLayout(m_listColumn);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* table = new HomeTableView(*m_pull, m_listColumn);
    m_table = table;
    m_table->setAccessibleName(isTablet() ? localized("Publishers") : localized("Articles"));
    m_table->setUniformItemSizes(false);
    // Even item rows show this grey through; odd ones are painted white.
    QPalette palette = m_table->palette();
    palette.setColor(QPalette::Base, QColor::fromRgbF(0.9f, 0.9f, 0.9f));
    m_table->setPalette(palette);
    m_cell = LibraryListWiring::showRows(*m_table, m_model, *m_thumbnails, HomeListModel::CellRole,
                                         isTablet(), Qt::white);
    m_table->setItemDelegateForRow(HomeListModel::kPublishersRow,
                                   new PublishersRowDelegate(
                                       [this] {
                                           return PublishersCell::rowHeight(
                                               int(publiserButtons.size()),
                                               gVars.platform().device.idiom);
                                       },
                                       m_table));
    m_table->setItemDelegateForRow(HomeListModel::kHeaderRow,
                                   new SectionHeaderDelegate(Qt::DisplayRole, m_table));
    column->addWidget(m_table);

    // Over the list's first row, but a sibling of the list: screen readers
    // walk a list's rows only, never widgets laid on its viewport.
    m_publishersCell = new PublishersCell(gVars.platform().device.idiom,
                                          gVars.contentClients().pictures(), m_listColumn);
    m_publishersCell->installEventFilter(this);
    m_table->installEventFilter(this);
    m_publishersCell->parentDelegate = this;
    m_publishersCell->enterChannel = [this](const QString& shortName, QWidget* button) {
        if (enterChannel)
            enterChannel(shortName, button);
    };
    table->onLayout = [this] { layoutPublishersRow(); };

    LibraryListWiring::connectTable(*m_table, *m_thumbnails, this, listHandlers());
    // Pushing the list up hides the filter bar.
    connect(m_table->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int offset) { m_fader->dragged(offset); });

    auto* layout = new QHBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kPaneGap);
    layout->addWidget(m_listColumn);
    if (isTablet()) {
        m_listColumn->setFixedWidth(kPublisherColumnWidth);
        layout->addWidget(m_feedViewController->view(), 1);
    }

    // The desktop's usual Find key brings the search bar up even while the
    // setting keeps it hidden.
    KeyShortcuts::offer(
        root, nullptr, [] { return localized("Find"); }, {QKeySequence(QKeySequence::Find)},
        [this] { showSearchBox(true); });
    // Escape gives a search up from anywhere on the screen, also once it has
    // run and the field has let the focus go.
    KeyShortcuts::add(root, {QKeySequence(Qt::Key_Escape)}, [this] {
        if (m_searchBox && (m_searchBox->hasFocus() || !m_searchBox->text().isEmpty()))
            searchBarCancelButtonClicked();
    });
    return root;
}

void HomeViewController::viewDidLoad() {
    m_settingBar = new SettingBar(gVars.observingEvent(), gVars.platform().device.idiom, this);
    m_settingBar->view()->setParent(view());
    m_settingBar->view()->installEventFilter(this);
    m_settingBar->placeIn(view()->width());
    m_settingBar->setAlpha(0.0);
    connect(m_fader.get(), &FilterBarFader::alphaChanged, m_settingBar,
            [this](double alpha, int durationMs) {
                m_settingBar->setAlpha(alpha, durationMs);
                placeListBelowFilterBar();
            });

    loadPublisherItems();

    m_refreshButton = BarButtonItem::withImage(
        "refresh", [this] { doRefresh(); }, this);
    m_refreshButton->setAccessibleName(localized("Refresh"));
    m_refreshButton->setShortcuts(KeyShortcuts::refresh());
    // On a tablet the item pane has put its own download button there already.
    if (!isTablet()) {
        m_downloadButton = BarButtonItem::withImage(
            "download", [this] { downloadFeeds(); }, this);
        m_downloadButton->setAccessibleName(localized("Download All"));
        navigationItem()->setRightBarButtonItem(m_downloadButton);
    }

    m_shownFilter = HomeQueries::normalizedFilter(GlobalVariables::showWhichArticle());
    updateIpadHomeArticles();
    reloadData();
    m_loadedForAppearance = true;

    if (gVars.observingEvent())
        connect(gVars.observingEvent(), &ObservingEvent::changed, this,
                [this](const QString& key, const QString& value, const QString&) {
                    if (key != QLatin1String(SettingBar::kFilterKey))
                        return;
                    const int filter = HomeQueries::normalizedFilter(value.toInt());
                    if (filter == m_shownFilter)
                        return;
                    m_shownFilter = filter;
                    filterChanged();
                });
    setNavigationBarButton();
}

bool HomeViewController::eventFilter(QObject* watched, QEvent* event) {
    // The wheel over the publishers row scrolls the list under it.
    if (watched == m_publishersCell && event->type() == QEvent::Wheel && m_table) {
        QCoreApplication::sendEvent(m_table->viewport(), event);
        return true;
    }
    if (watched == m_table && event->type() == QEvent::Move)
        layoutPublishersRow();
    if (isViewLoaded() && watched == view() && event->type() == QEvent::Resize && m_settingBar)
        m_settingBar->placeIn(view()->width());
    // The bar has faded out: the list takes the top again.
    if (m_settingBar && m_settingBar->isViewLoaded() && watched == m_settingBar->view() &&
        event->type() == QEvent::Hide)
        placeListBelowFilterBar();
    // The instruction covers the whole screen whatever the window's size.
    if (event->type() == QEvent::Resize && m_instructionView && m_instructionView->isViewLoaded() &&
        watched == m_instructionView->view()->parentWidget()) {
        QWidget* overlay = m_instructionView->view();
        for (auto* slide : overlay->findChildren<QPropertyAnimation*>())
            slide->stop();
        overlay->setGeometry(static_cast<QWidget*>(watched)->rect());
    }
    // The field's own Escape, where the window's key does not reach it.
    if (watched == m_searchBox && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        searchBarCancelButtonClicked();
        return true;
    }
    return ViewController::eventFilter(watched, event);
}

void HomeViewController::layoutPublishersRow() {
    if (!m_publishersCell || !m_table)
        return;
    const QRect row = m_table->visualRect(m_model->index(HomeListModel::kPublishersRow));
    QWidget* viewport = m_table->viewport();
    const QRect cell(
        viewport->mapTo(m_listColumn, QPoint(0, row.y())),
        QSize(viewport->width(), PublishersCell::rowHeight(int(publiserButtons.size()),
                                                           gVars.platform().device.idiom)));
    m_publishersCell->setGeometry(cell);
    // Only the part of the row inside the list's viewport shows and takes clicks.
    const QRect shown =
        QRect(viewport->mapTo(m_listColumn, QPoint(0, 0)), viewport->size()).intersected(cell);
    if (shown.isEmpty()) {
        m_publishersCell->hide();
        return;
    }
    m_publishersCell->setMask(QRegion(shown.translated(-cell.topLeft())));
    m_publishersCell->show();
    m_publishersCell->raise();
}

void HomeViewController::loadPublisherItems() {
    publiserButtons = gVars.database() ? HomeQueries::publishers(*gVars.database()).value()
                                       : QList<PublisherRecord>();
}

void HomeViewController::reloadData() {
    m_model->reload();
    if (m_publishersCell) {
        m_publishersCell->updateButtons(publiserButtons);
        m_table->doItemsLayout();
        layoutPublishersRow();
    }
}

void HomeViewController::updateIpadHomeArticles() {
    if (!isTablet() || !gVars.database())
        return;
    FeedViewController* pane = m_feedViewController;
    m_paneShowsResult = false;
    // The pane follows the filter even when it leaves nothing to show.
    pane->setItems(HomeQueries::rows(*gVars.database(), GlobalVariables::showWhichArticle()));
    pane->stringSectionTitle = HomeQueries::lastUpdatedText(*gVars.database());
    pane->stringChannelId.clear();
    pane->stringChannelName.clear();
    pane->stringPublisher.clear();
    pane->reloadData();
}

void HomeViewController::setNavigationBarButton() {
    if (m_refreshButton)
        navigationItem()->setLeftBarButtonItem(m_refreshButton);
}

BarButtonItem* HomeViewController::getRightBarItem() {
    return navigationItem()->rightBarButtonItem();
}

void HomeViewController::downloadFeeds() {
    m_download->downloadFeeds();
}

void HomeViewController::stopDownloadQueue() {
    m_download->stopDownloadQueue();
}

void HomeViewController::filterChanged() {
    reloadData();
    updateIpadHomeArticles();
    m_fader->filterChanged(GlobalVariables::showWhichArticle() != 0);
    placeListBelowFilterBar();
}

void HomeViewController::placeListBelowFilterBar() {
    if (!m_listColumn || !m_settingBar)
        return;
    // A bar in sight would hide the search field, the pull's "Loading..."
    // and the list's first row: the list starts under it from its fade-in
    // until it has faded out.
    m_listBelowFilterBar =
        m_fader->isHeld() || m_fader->alpha() > 0 || m_settingBar->view()->isVisibleTo(view());
    const int top = m_listBelowFilterBar ? m_settingBar->view()->geometry().bottom() + 1 : 0;
    m_listColumn->layout()->setContentsMargins(0, top, 0, 0);
}

void HomeViewController::doRefresh() {
    setNavigationBarButton();
    // Refreshing means the newest articles: a search result in the pane gives way.
    updateIpadHomeArticles();
    m_refresh->doRefresh();
}

void HomeViewController::checkRefresh() {
    m_refresh->checkRefresh();
}

void HomeViewController::didSelectItem(int itemIndex) {
    const ItemRowList rows = m_model->items();
    if (itemIndex < 0 || itemIndex >= rows.size())
        return;
    NavigationController* nav = navigationController();
    // The article already open stays the one shown.
    if (nav && articleView && nav->viewControllers().contains(articleView.data()))
        return;
    const ItemRow& item = rows[itemIndex];
    if (articleView)
        articleView->deleteLater();
    ScreenFactory* screens = gVars.screens();
    if (!screens)
        return;
    articleView = screens->articleScreen(
        item.guid,
        gVars.database()
            ? LibraryQueries::getPublisherById(*gVars.database(), item.publisher).value()
            : QString(),
        item.channel, title(), item, rows, this);
    if (nav) {
        articleView->setHidesBottomBarWhenPushed(true);
        nav->pushViewController(articleView);
    }
    stopDownloadQueue();
}

void HomeViewController::commitDelete(int itemIndex) {
    const ItemRowList& rows = m_model->items();
    if (itemIndex < 0 || itemIndex >= rows.size() || !gVars.database())
        return;
    HomeQueries::deleteItem(*gVars.database(), gVars.device().stringCachesPath,
                            rows[itemIndex].guid);
    reloadData();
}

void HomeViewController::addSearchBar() {
    const bool shown = m_searchBox;
    ArticleSearchField::followSetting(gVars, m_searchBox, [this] { showSearchBox(false); });
    // A field the Find key brought up goes with the search given up; the
    // focus it held goes to the list, not nowhere.
    m_searchGaveWay = shown && !m_searchBox;
}

QWidget* HomeViewController::firstFocusWidget() {
    return m_searchGaveWay ? m_table : nullptr;
}

void HomeViewController::showSearchBox(bool focus) {
    if (!m_searchBox) {
        m_searchBox = ArticleSearchField::insertAtTop(m_listColumn, "homeSearch");
        m_searchBox->installEventFilter(this);
        connect(m_searchBox, &QLineEdit::returnPressed, this,
                &HomeViewController::searchBarSearchButtonClicked);
        // Clearing the search (its clear button, or by hand) brings the newest back.
        connect(m_searchBox, &QLineEdit::textChanged, this, [this](const QString& text) {
            if (text.isEmpty())
                updateIpadHomeArticles();
        });
    }
    if (focus)
        m_searchBox->setFocus();
}

// Escape gives the search up: its text goes, and the pane shows the newest.
void HomeViewController::searchBarCancelButtonClicked() {
    if (!m_searchBox)
        return;
    m_searchBox->clearFocus();
    m_searchBox->clear();
    updateIpadHomeArticles();
}

void HomeViewController::searchBarSearchButtonClicked() {
    if (!m_searchBox)
        return;
    // The field keeps the focus until an answer with rows takes it.
    // Nothing to look for: the newest articles, not an empty "Result for ".
    if (m_searchBox->text().trimmed().isEmpty()) {
        updateIpadHomeArticles();
        return;
    }
    m_refresh->search(m_searchBox->text());
}

void HomeViewController::onDoSearch(const ItemRowList& items, const QString& title) {
    m_feedViewController->stopDownloadQueue();
    m_paneShowsResult = isTablet();
    m_feedViewController->showSearchResult(items, title, navigationController(), m_searchBox);
}

void HomeViewController::reloadTableViewDataSource() {
    m_reloading = true;
    doRefresh();
    m_pull->finishLoadingAfter(gVars.clock(), kPullDoneMs);
}

void HomeViewController::doneLoadingTableViewData() {
    m_reloading = false;
    m_pull->doneLoading(gVars.clock().now());
}

void HomeViewController::showInstructionView() {
    const QVariant shown =
        gVars.getSettingItemValue("system", "alreadyShowInstruction", "", SettingType::Any);
    if (shown.isValid() && !shown.isNull()) {
        if (m_instructionView)
            m_instructionView->deleteLater();
        m_instructionView = nullptr;
        return;
    }
    NavigationController* nav = navigationController();
    if (!makeInstructionView || !nav)
        return;
    m_instructionView = makeInstructionView(this);
    if (!m_instructionView)
        return;
    QWidget* host = nav->view();
    QWidget* overlay = m_instructionView->view();
    overlay->setParent(host);
    host->installEventFilter(this);
    const QRect frame(0, 0, host->width(), host->height());
    overlay->setGeometry(frame.translated(0, frame.height()));
    overlay->show();
    overlay->raise();
    // The screen under it takes no keys meanwhile.
    if (QWidget* first = FocusChain::firstIn(overlay, overlay->window()))
        first->setFocus(Qt::OtherFocusReason);
    auto* slide = new QPropertyAnimation(overlay, "geometry", overlay);
    slide->setObjectName("animateTranslationView");
    slide->setDuration(kInstructionSlideMs);
    slide->setEndValue(frame);
    slide->start(QAbstractAnimation::DeleteWhenStopped);
    gVars.setSettingItemValue("system", "alreadyShowInstruction", "", QString("true"));
    gVars.saveUserData(1);
}

void HomeViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    gVars.updateDisableIdleTimer();
    setNavigationBarButton();
    // A filter still on shows its bar again.
    if (m_fader->isHeld())
        m_fader->filterChanged(true);
    // Coming back from the article ends its playback.
    if (ScreenFactory* screens = gVars.screens())
        screens->releaseArticle(articleView);
    if (isTablet())
        m_feedViewController->beginAppearanceTransition(true, animated);
    addSearchBar();
    if (!std::exchange(m_loadedForAppearance, false)) {
        reloadData();
        // The library may have changed meanwhile (a delete in a channel
        // list, a refresh): the pane lists what it holds now. A search
        // result stays, less what was deleted since.
        if (isTablet() && !m_paneShowsResult)
            updateIpadHomeArticles();
    }
    SocialHelper::beginLogPageView(kPageView);
}

void HomeViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    m_searchGaveWay = false;
    if (isTablet())
        m_feedViewController->endAppearanceTransition();
    checkRefresh();
    showInstructionView();
}

void HomeViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    stopDownloadQueue();
    m_fader->hideNow();
    if (isTablet())
        m_feedViewController->beginAppearanceTransition(false, animated);
    SocialHelper::endLogPageView(kPageView);
}

void HomeViewController::viewDidDisappear(bool animated) {
    ViewController::viewDidDisappear(animated);
    if (isTablet())
        m_feedViewController->endAppearanceTransition();
}
