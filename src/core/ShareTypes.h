#pragma once

#include <QMap>
#include <QString>

// The share-type numbers of the networks, and the names the "Share" event
// reports for them.
namespace ShareTypes {

enum : int {
    Other = -1,
    SinaWeibo = 1,
    TencentWeibo = 2,
    QQSpace = 6,
    Facebook = 10,
    Twitter = 11,
    Evernote = 12,
    GooglePlus = 14,
    Instagram = 15,
    Tumblr = 17,
    Mail = 18,
    SMS = 19,
    Copy = 21,
    WeixiSession = 22,
    WeixiTimeline = 23,
    QQ = 24,
    YouDaoNote = 27,
    Flickr = 34,
    Line = 42,
    Any = 99,
};

// The decimal text of a type number to its name; 20 rows.
const QMap<QString, QString>& names();

} // namespace ShareTypes
