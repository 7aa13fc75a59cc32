/*
 * Builds one push button per publisher record, placed by PublishersLayout. Each button shows a
 * resource picture or one fetched through PictureClient, and falls back to the escaped name as
 * text. The unscaled picture is kept on the button's "picture" property, so layoutSubviews can
 * scale it again whenever a resize changes that button's size. m_buttons and m_records share
 * indices; buttonPressed and onCompleteLoadImageFile rely on that order to map a button or a file
 * back to its record.
 */
#include "browse/PublishersCell.h"

#include "browse/PublishersLayout.h"
#include "core/GlobalVariables.h"
#include "core/PictureClient.h"
#include "core/ScreenFactory.h"
#include "platform/ButtonText.h"
#include "platform/Images.h"
#include "platform/NavigationController.h"
#include "platform/ToolTipText.h"

#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>

namespace {
// Gap on every side between a button's edge and its picture.
constexpr int kImageInset = 4;
}

PublishersCell::PublishersCell(DeviceIdiom idiom, PictureClient& pictures, QWidget* parent)
    : QWidget(parent), m_idiom(idiom), m_pictures(pictures) {
    setObjectName("PublishersCell");
    setAccessibleName(QStringLiteral("Publishers"));
}

PublishersCell::~PublishersCell() = default;

int PublishersCell::rowHeight(int count, DeviceIdiom idiom) {
    return PublishersLayout::rowHeight(count, idiom);
}

bool PublishersCell::isRadio(const QString& shortName) {
    return shortName.toUpper() == QLatin1String("RADIO");
}

QList<QPushButton*> PublishersCell::buttons() const {
    QList<QPushButton*> list;
    for (const auto& button : m_buttons)
        if (button)
            list << button;
    return list;
}

void PublishersCell::updateButtons(QList<PublisherRecord>& records) {
    // The same non-empty records with buttons present keep the buttons and their pictures; an
    // empty list always rebuilds, which clears the row.
    if (!records.isEmpty() && records == m_records && !m_buttons.isEmpty())
        return;
    // A button already destroyed yields null here, and deleting null does nothing.
    for (const auto& button : std::as_const(m_buttons))
        delete button.data();
    m_buttons.clear();
    // The limit is computed again from the shrinking size on each pass, and the trimming reaches
    // the caller's list through the reference.
    while (records.size() > PublishersLayout::shownCount(records.size(), m_idiom))
        records.removeLast();
    m_records = records;
    for (const PublisherRecord& record : std::as_const(m_records)) {
        auto* button = new QPushButton(this);
        button->setObjectName("publisher-" + record.shortName);
        // The picture names the publisher; screen readers get its name.
        button->setAccessibleName(record.name.isEmpty() ? record.shortName : record.name);
        ToolTipText::set(button, button->accessibleName());
        button->setStyleSheet("QPushButton { background: white; border: 1px solid lightgray;"
                              " border-radius: 6px; }"
                              "QPushButton:pressed { background: #e6e6e6; }");
        // A first size lets setButtonImage scale a picture that is ready at once: at 150 wide the
        // room is 142 pixels.
        button->setGeometry(0, 0, 150, PublishersLayout::kButtonHeight);
        // The connection goes away with the button, which is its sender.
        connect(button, &QPushButton::clicked, this, [this, button] { buttonPressed(button); });
        m_buttons << button;
        loadButtonImage(button, record.image);
        button->show();
    }
    layoutSubviews();
}

void PublishersCell::loadButtonImage(QPushButton* button, const QString& image) {
    QImage picture;
    if (image.startsWith("http://") || image.startsWith("https://")) {
        // If no picture comes back at once, the name shows as text until the callback hands the
        // loaded file to onCompleteLoadImageFile.
        picture = m_pictures.rssLoadImage(image, QString(), this,
                                          [this](const QImage& loaded, const QString& file) {
                                              onCompleteLoadImageFile(loaded, file);
                                          });
    } else {
        const QString path = Images::filePath(image);
        // A resource name with no path leaves the picture null, so the text fallback applies.
        if (!path.isEmpty())
            picture.load(path);
    }
    if (!picture.isNull())
        setButtonImage(button, picture);
    else
        button->setText(ButtonText::escaped(button->accessibleName()));
}

void PublishersCell::setButtonImage(QPushButton* button, const QImage& image) {
    button->setText(QString());
    // The original is stored so that each later resize scales from it and not from an already
    // shrunk pixmap.
    button->setProperty("picture", image);
    const QSize room = button->size() - QSize(2 * kImageInset, 2 * kImageInset);
    // A button 8 pixels or less in either dimension keeps the stored picture but no icon until a
    // resize gives it room.
    if (room.isEmpty())
        return;
    const QPixmap scaled = QPixmap::fromImage(image).scaled(
        room * button->devicePixelRatioF(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPixmap pixmap = scaled;
    pixmap.setDevicePixelRatio(button->devicePixelRatioF());
    button->setIcon(QIcon(pixmap));
    button->setIconSize(pixmap.deviceIndependentSize().toSize());
}

void PublishersCell::onCompleteLoadImageFile(const QImage& image, const QString& fileName) {
    if (image.isNull() || fileName.isEmpty())
        return;
    for (int i = 0; i < m_records.size(); ++i) {
        // The match is on a substring of the record's image address, and only the first matching
        // record is updated.
        if (!m_records[i].image.contains(fileName))
            continue;
        // The button behind a record may already be gone, so a null entry is skipped.
        if (i < m_buttons.size() && m_buttons[i])
            setButtonImage(m_buttons[i], image);
        return;
    }
}

void PublishersCell::buttonPressed(QPushButton* button) {
    for (int i = 0; i < m_buttons.size() && i < m_records.size(); ++i) {
        if (m_buttons[i] != button)
            continue;
        const QString shortName = m_records[i].shortName;
        if (isRadio(shortName)) {
            // The radio path goes through the global screens, not enterChannel; missing globals,
            // screen factory or navigation controller make the tap do nothing.
            GlobalVariables* gVars = GlobalVariables::getInstance();
            NavigationController* navigation =
                parentDelegate ? parentDelegate->navigationController() : nullptr;
            if (!gVars || !gVars->screens() || !navigation)
                return;
            ViewController* radio = gVars->screens()->radioScreen();
            // A second tap while the radio screen shows pushes nothing.
            if (!navigation->viewControllers().contains(radio))
                navigation->pushViewController(radio, true);
        } else if (enterChannel) {
            enterChannel(shortName, button);
        }
    }
}

void PublishersCell::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutSubviews();
}

void PublishersCell::layoutSubviews() {
    const QList<QRect> frames =
        PublishersLayout::buttonFrames(int(m_buttons.size()), width(), m_idiom);
    for (int i = 0; i < m_buttons.size(); ++i) {
        QPushButton* button = m_buttons[i];
        if (!button)
            continue;
        const bool resized = button->size() != frames[i].size();
        button->setGeometry(frames[i]);
        const QImage picture = button->property("picture").value<QImage>();
        // The picture is scaled again only when the size changed, not on every layout pass.
        if (resized && !picture.isNull())
            setButtonImage(button, picture);
    }
}
