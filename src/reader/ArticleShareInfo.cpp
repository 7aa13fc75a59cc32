/*
 * Builds what the share sheet needs for one item from the shared state: the title with a period
 * appended, a link under the site's base address when there is one, and the picture's cache path
 * and address when the item has a picture.
 */
#include "reader/ArticleShareInfo.h"

#include "core/CacheFiles.h"
#include "core/GlobalVariables.h"

#include <QUrl>

ArticleShareInfo ArticleShareInfo::make(const GlobalVariables& gVars, const ItemRow& item,
                                        const QString& language) {
    ArticleShareInfo info;
    info.guid = item.guid;
    info.title = item.title + ".";
    if (!gVars.sites().stringBaseUrl.isEmpty()) {
        // Guid and language are each percent-encoded on their own, so a "/" in either stays inside
        // its part of the link.
        const auto segment = [](const QString& text) {
            return QString::fromLatin1(QUrl::toPercentEncoding(text));
        };
        info.linkUrl = gVars.sites().stringBaseUrl + "/reader/article/" + segment(item.guid) + "_" +
                       segment(language) + ".html";
    }
    if (!item.image.isEmpty()) {
        info.imagePath = CacheFiles::pathIn(gVars.device().stringCachesPath,
                                            CacheFiles::pictureName(item.image));
        info.imageUrl = QString(item.image).replace(":80/", "/");
    }
    return info;
}
