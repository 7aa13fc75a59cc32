#pragma once

#include <QRect>
#include <QString>

class QWidget;

// What the article screen asks of the sharing and usage-analytics facade:
// the share sheet, the page view "ArticleReader" and the timed event
// "PlayAudio". The screen works without one (nothing is shared or counted);
// whoever builds the screen may hand one in. Main thread only.
class ArticleSocial {
public:
    struct ShareRequest {
        QWidget* anchor = nullptr; // the share sheet points at it
        QRect anchorRect;          // in the anchor; the whole anchor when empty
        QString text;              // the item's title
        QString title;             // the page's share title
        QString imagePath;
        QString imageUrl;
        QString linkUrl;
        int option = 7;
        int arrowDirect = 15;
    };

    virtual ~ArticleSocial() = default;
    virtual void showSocial(const ShareRequest& request) = 0;
    virtual void beginLogPageView(const QString& page) = 0;
    virtual void endLogPageView(const QString& page) = 0;
    virtual void beginEvent(const QString& event) = 0;
    virtual void endEvent(const QString& event) = 0;
};
