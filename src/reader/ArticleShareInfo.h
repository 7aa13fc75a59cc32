#pragma once

#include "core/ItemRow.h"

#include <QString>

class GlobalVariables;

// What the article's share sheet hands on: the article's page on the maker's
// site, its picture (cached file and address) and its title.
struct ArticleShareInfo {
    QString guid;
    QString title;     // the item's title followed by "."
    QString linkUrl;   // "<base>/reader/article/<guid>_<language>.html"; empty without a base
    QString imageUrl;  // the picture's address with ":80/" written as "/"
    QString imagePath; // where the picture is cached (whether or not it is there yet)

    // `language`: the translation language of the page the reader sees.
    static ArticleShareInfo make(const GlobalVariables& gVars, const ItemRow& item,
                                 const QString& language);
};
