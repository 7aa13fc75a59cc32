#pragma once

#include "core/library/HomeQueries.h"
#include "platform/DeviceInfo.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

class PictureClient;
class QPushButton;
class ViewController;

// The home screen's first row: one button per publisher record showing the
// publisher's picture (an image of the application's resources, or a picture
// address fetched through `pictures`, which must outlive the cell). A tap on
// the "RADIO" button (any letter case) pushes the radio screen on the home
// screen's navigation controller; any other tap hands the record's short name
// and the button to `enterChannel` (the application delegate's publisher
// entry). Main thread.
class PublishersCell : public QWidget {
    Q_OBJECT
public:
    PublishersCell(DeviceIdiom idiom, PictureClient& pictures, QWidget* parent = nullptr);
    ~PublishersCell() override;

    // The row height for `count` records.
    static int rowHeight(int count, DeviceIdiom idiom);
    static bool isRadio(const QString& shortName);

    // Shows `records` unless they are the ones shown. On a phone an odd
    // count loses its last record, in the caller's list too, so that rows
    // hold two buttons each.
    void updateButtons(QList<PublisherRecord>& records);
    const QList<PublisherRecord>& publiserButtons() const { return m_records; }
    QList<QPushButton*> buttons() const;

    // The home screen (not owned): the radio screen goes on its navigation
    // controller.
    QPointer<ViewController> parentDelegate;
    std::function<void(const QString& shortName, QWidget* button)> enterChannel;

    // A tap on `button`.
    void buttonPressed(QPushButton* button);
    // A picture of the picture cache arrived: the first record whose image
    // names the file shows it.
    void onCompleteLoadImageFile(const QImage& image, const QString& fileName);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void loadButtonImage(QPushButton* button, const QString& image);
    static void setButtonImage(QPushButton* button, const QImage& image);
    void layoutSubviews();

    DeviceIdiom m_idiom;
    PictureClient& m_pictures;
    QList<PublisherRecord> m_records;
    QList<QPointer<QPushButton>> m_buttons; // one per record, in record order
};
