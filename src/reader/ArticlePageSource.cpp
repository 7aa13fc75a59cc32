/*
 * Gathers the helpers the article screen uses to find and fill its page. Addresses and cache paths
 * come from the shared device settings, stored rows come from the library database, and fields
 * assembles what the template needs. Each database query first checks that a library is open and
 * answers null text or nothing when none is.
 */
#include "reader/ArticlePageSource.h"

#include "core/ArticlePageAddress.h"
#include "core/CacheFiles.h"
#include "core/GlobalVariables.h"
#include "core/PageLanguage.h"
#include "core/RSSClient.h"
#include "core/RSSTools.h"
#include "core/library/ChannelQueries.h"
#include "core/library/ItemQueries.h"
#include "core/library/LibraryQueries.h"
#include "reader/ArticleSchemes.h"

#include <QDir>
#include <QFile>
#include <SQLiteCpp/Database.h>
#include <algorithm>

QString ArticlePageSource::pageAddress(const GlobalVariables& gVars, const QString& guid,
                                       const QString& channelId) {
    return ArticlePageAddress::of(gVars, guid, channelId);
}

QString ArticlePageSource::cachedPagePath(const GlobalVariables& gVars, const QString& guid) {
    return CacheFiles::pathIn(gVars.device().stringCachesPath, CacheFiles::pageName(guid));
}

bool ArticlePageSource::isForAnotherLanguage(const GlobalVariables& gVars, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The language is recorded at the page's end; pages stored by earlier
    // builds record none and may be any language's.
    file.seek(std::max<qint64>(0, file.size() - 256));
    const std::optional<QString> language = PageLanguage::of(file.readAll());
    // A file that cannot be opened answers false; a page with no recorded language answers true.
    return !language || *language != gVars.sites().stringTranslationLanguage;
}

QString ArticlePageSource::loadingPagePath(const GlobalVariables& gVars) {
    return QDir(gVars.device().stringBundleResourcesPath).filePath(kLoadingPage);
}

bool ArticlePageSource::isRecordingCached(const GlobalVariables& gVars, const QString& guid) {
    return CacheFiles::hasFile(gVars.device().stringCachesPath, CacheFiles::recordingName(guid));
}

QString ArticlePageSource::cachedPictureName(const GlobalVariables& gVars,
                                             const QString& imageAddress) {
    if (imageAddress.isEmpty())
        return QString();
    const QString name = CacheFiles::pictureName(imageAddress);
    // A name is returned only when the file exists, so the template never points at a missing
    // picture.
    return CacheFiles::hasFile(gVars.device().stringCachesPath, name) ? name : QString();
}

ArticleTemplate::Fields ArticlePageSource::fields(const GlobalVariables& gVars, const ItemRow& item,
                                                  const QString& publisher,
                                                  const QString& channelName, int orientation) {
    ArticleTemplate::Fields f;
    f.pictureName = cachedPictureName(gVars, item.image);
    f.title = item.title;
    f.dateText = RSSTools::convertToLocalDate(item.pubDate);
    f.shareIconAddress = ArticleSchemes::resourceAddress(kShareIcon).toString();
    f.css = ArticleTemplate::getArticleCSS(gVars);
    f.variables = ArticleTemplate::getArticleJavaScript(gVars, orientation);
    // The fallback captures gVars and publisher by reference, so it holds only during this call. A
    // null publisher title becomes nothing, and an empty one is kept.
    f.channelText = ArticleTemplate::channelText(publisher, channelName, [&gVars, &publisher] {
        const QString title = publisherTitle(gVars, publisher);
        return title.isNull() ? std::nullopt : std::optional<QString>(title);
    });
    // Any nonzero stored number turns translation on; a value that does not convert reads as 0,
    // which is off.
    f.translationOn =
        gVars.getSettingItemValue("general", "translation", QString(), SettingType::Number)
            .toDouble() != 0;
    return f;
}

std::optional<ItemRow> ArticlePageSource::storedItem(const GlobalVariables& gVars,
                                                     const QString& guid) {
    // Without an open library these lookups answer nothing instead of touching a null database.
    if (!gVars.database())
        return std::nullopt;
    return ItemQueries::storedItem(*gVars.database(), guid);
}

QString ArticlePageSource::channelTitle(const GlobalVariables& gVars, const QString& channelId) {
    if (!gVars.database())
        return QString();
    return ChannelQueries::title(*gVars.database(), channelId);
}

QString ArticlePageSource::publisherTitle(const GlobalVariables& gVars, const QString& shortName) {
    if (!gVars.database())
        return QString();
    return LibraryQueries::getPublisherTitleByShortName(*gVars.database(), shortName);
}
