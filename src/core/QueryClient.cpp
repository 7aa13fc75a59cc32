/*
 * Posts a URL-encoded form to a service script of the content server and hands the JSON outcome to
 * a completion through a ClientDelegate. Success needs a JSON object whose "success" is true. A
 * transport failure, a body that does not parse, or any other reply answers (nothing, false).
 */
#include "core/QueryClient.h"

#include "core/ClientDelegate.h"
#include "core/ContentNetwork.h"
#include "core/GlobalVariables.h"
#include "core/HttpOperation.h"
#include "core/JsonValues.h"

#include <QNetworkRequest>
#include <QUrl>

QByteArray QueryClient::formBody(const Fields& fields) {
    QByteArray body;
    for (const auto& [key, value] : fields) {
        if (!body.isEmpty())
            body += '&';
        // Example: the field ("a b", "x&y") gives "a%20b=x%26y", and pairs are joined by '&' in
        // list order.
        body += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
    }
    return body;
}

void QueryClient::queryService(const Fields& fields, const QString& service, QObject* receiver,
                               Completion onComplete) {
    GlobalVariables* g = GlobalVariables::getInstance();
    ContentNetwork* network = ContentNetwork::of(g);
    // Without a network the request is not sent and the completion is never called.
    if (!network)
        return;
    QNetworkRequest request(QUrl(g->sites().stringQuilloryUrl + "/" + service + ".php"));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    request.setRawHeader("Accept", "application/json");
    HttpOperation* op = network->makeOperation(request);
    op->setPostBody(formBody(fields));
    op->setTimeout(kTimeoutMs);
    op->setAcceptableContentTypes(HttpOperation::jsonContentTypes());
    // Parsed without limits, unlike the queued list requests.
    op->setBodyParser([](const QByteArray& body) { return JsonValues::parse(body); });

    const ClientDelegate<const std::optional<QVariantMap>&, bool> delegate(receiver,
                                                                           std::move(onComplete));
    op->onSuccess = [delegate](HttpOperation& done) {
        const std::optional<QVariant>& reply = done.parsedBody();
        if (reply && reply->metaType().id() == QMetaType::QVariantMap &&
            JsonValues::isTrue(reply->toMap().value("success")))
            delegate(reply->toMap(), true);
        else
            delegate(std::nullopt, false);
    };
    op->onFailure = [delegate](const RequestError&) { delegate(std::nullopt, false); };
    network->startDetached(op);
}
