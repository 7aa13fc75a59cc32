#include "core/HttpOperation.h"
#include "support/TestEnvironment.h"
#include "support/UntrustedTlsServer.h"
#include "support/WaitFor.h"

#include <QNetworkAccessManager>
#include <QSslSocket>
#include <QTest>
#include <gtest/gtest.h>

// The server's certificate is one nobody trusts: a client that checks
// certificates as usual never completes the handshake, so no request reaches
// the server.
TEST(SecureConnection, AnUntrustedCertificateFailsTheRequestBeforeItIsSent) {
    UntrustedTlsServer server;
    ASSERT_TRUE(server.isListening()) << server.error().toStdString();

    // The server itself answers a client that does not check.
    QSslSocket careless;
    careless.setPeerVerifyMode(QSslSocket::VerifyNone);
    careless.connectToHostEncrypted("127.0.0.1", QUrl(server.address("")).port());
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.handshakes == 1; }, kPatientWaitMs));
    careless.abort();

    TestEnvironment env;
    QNetworkAccessManager manager;
    HttpOperation operation(manager, env.clock(),
                            QNetworkRequest(QUrl(server.address("quillory/channels.php"))));
    std::optional<RequestError> failure;
    bool succeeded = false;
    operation.onFailure = [&](const RequestError& e) { failure = e; };
    operation.onSuccess = [&](HttpOperation&) { succeeded = true; };
    operation.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return operation.isFinished(); }, kPatientWaitMs));
    EXPECT_FALSE(succeeded);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->code, RequestError::SecureConnectionFailed);
    EXPECT_EQ(server.connections, 2);
    EXPECT_EQ(server.handshakes, 1);
    EXPECT_EQ(server.requestBytes, 0);
}
