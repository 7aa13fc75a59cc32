#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

class QObject;

// Posts a small form to a named service of the content server
// (stringQuilloryUrl + "/<service>.php") and hands back the JSON answer.
// Not queued, not counted, no fail-over.
//
// The completion runs later on the main thread: (the reply object, true)
// when its "success" is "true" (a JSON true counts too), else (nothing,
// false) for any failure, including no data for kTimeoutMs. It is called
// only while it is set and `receiver` (when not nullptr) exists.
class QueryClient {
public:
    QueryClient() = delete;

    // Form fields in the order they are written.
    using Fields = QList<QPair<QString, QString>>;
    using Completion = std::function<void(const std::optional<QVariantMap>& reply, bool successed)>;

    static constexpr qint64 kTimeoutMs = 30000;

    static void queryService(const Fields& fields, const QString& service, QObject* receiver,
                             Completion onComplete);
    // "k=v&k2=v2", every key and value percent-encoded once (UTF-8).
    static QByteArray formBody(const Fields& fields);
};
