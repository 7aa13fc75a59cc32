/*
 * Forwards each ArticleSocial call unchanged to the matching static SocialHelper function, through
 * one function-local instance.
 */
#include "reader/FacadeArticleSocial.h"

#include "core/SocialHelper.h"

FacadeArticleSocial& FacadeArticleSocial::shared() {
    static FacadeArticleSocial instance;
    return instance;
}

void FacadeArticleSocial::showSocial(const ShareRequest& r) {
    // The option and arrow direction go across as plain unsigned values.
    SocialHelper::showSocial(r.anchor, r.text, r.title, r.imagePath, r.imageUrl, r.linkUrl,
                             unsigned(r.option), unsigned(r.arrowDirect), r.anchorRect);
}

void FacadeArticleSocial::beginLogPageView(const QString& page) {
    SocialHelper::beginLogPageView(page);
}

void FacadeArticleSocial::endLogPageView(const QString& page) {
    SocialHelper::endLogPageView(page);
}

void FacadeArticleSocial::beginEvent(const QString& event) {
    SocialHelper::beginEvent(event);
}

void FacadeArticleSocial::endEvent(const QString& event) {
    SocialHelper::endEvent(event);
}
