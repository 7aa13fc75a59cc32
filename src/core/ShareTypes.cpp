/*
 * Maps the decimal text of each share-type number to the name reported for it; the keys are the
 * ShareTypes enum values. The table is built once, on the first call, as a function-local static
 * and is returned by reference.
 */
#include "core/ShareTypes.h"

const QMap<QString, QString>& ShareTypes::names() {
    static const QMap<QString, QString> table{
        {"1", "ShareTypeSinaWeibo"},     {"2", "ShareTypeTencentWeibo"},
        {"6", "ShareTypeQQSpace"},       {"10", "ShareTypeFacebook"},
        {"11", "ShareTypeTwitter"},      {"12", "ShareTypeEvernote"},
        {"14", "ShareTypeGooglePlus"},   {"15", "ShareTypeInstagram"},
        {"17", "ShareTypeTumblr"},       {"18", "ShareTypeMail"},
        {"19", "ShareTypeSMS"},          {"21", "ShareTypeCopy"},
        {"22", "ShareTypeWeixiSession"}, {"23", "ShareTypeWeixiTimeline"},
        {"24", "ShareTypeQQ"},           {"27", "ShareTypeYouDaoNote"},
        {"34", "ShareTypeFlickr"},       {"42", "ShareTypeLine"},
        {"-1", "ShareTypeOther"},        {"99", "ShareTypeAny"},
    };
    return table;
}
