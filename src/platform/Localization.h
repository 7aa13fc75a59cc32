#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <type_traits>

// English text is the key of every user-visible string (context "Localizable").
QString localized(const char* english);
QString localized(const QString& english);

// Fills %@ (text), %d / %i / %ld / %u (integer, with optional zero padding and
// width such as %02d), %f / %.2f (number) and %% from `args`. The format is
// only ever read by this function, never handed to printf, so a translated or
// outside text cannot read memory; a missing argument becomes empty text.
QString formatWithArgs(const QString& format, const QVariantList& args);

namespace localization_detail {
template <typename T> QVariant toVariant(const T& value) {
    if constexpr (std::is_convertible_v<T, QString>)
        return QVariant(QString(value));
    else
        return QVariant::fromValue(value);
}
} // namespace localization_detail

// Looks `key` up in the localized strings and fills it with the arguments.
template <typename... Args> QString LocalizedFormat(const char* key, const Args&... args) {
    return formatWithArgs(localized(key), QVariantList{localization_detail::toVariant(args)...});
}
