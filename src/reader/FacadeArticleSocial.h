#pragma once

#include "reader/ArticleSocial.h"

// The article screen's sharing and counting through the application's
// facade (SocialHelper); it does nothing while no facade is installed.
class FacadeArticleSocial : public ArticleSocial {
public:
    static FacadeArticleSocial& shared();
    void showSocial(const ShareRequest& request) override;
    void beginLogPageView(const QString& page) override;
    void endLogPageView(const QString& page) override;
    void beginEvent(const QString& event) override;
    void endEvent(const QString& event) override;
};
