/*
 * Serves the real sample content with a temporary media folder of generated bytes: a recording and
 * a picture for kGuid, plus a 4000-byte radio file. SetUp writes the files before starting the
 * server, and TearDown stops it. Tests compare served bodies with recording, or with pattern
 * called on the same size and seed.
 */
#pragma once

#include "SampleServer.h"
#include "support/TestFiles.h"
#include "support/WaitFor.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <httplib.h>
#include <memory>

// The real sample content, served with a media folder made by the test:
// a fake recording of known bytes (and its picture) for one article, and
// one radio recording, so file tests do not depend on the generated media.
class SampleServerTest : public ::testing::Test {
protected:
    static constexpr char kGuid[] = "se-health-sleep";
    static constexpr long kRecordingSize = 150000;

    void SetUp() override {
        ASSERT_TRUE(media.isValid());
        // Seeds 7, 3 and 11 keep the three files different from one another.
        recording = pattern(kRecordingSize, 7);
        writeMedia("media/2024/se-health-sleep.mp3", recording);
        writeMedia("media/2024/se-health-sleep.jpg", pattern(5000, 3));
        writeMedia("radio/test.mp3", pattern(4000, 11));
        server = std::make_unique<SampleServer>(QString(), media.path());
        ASSERT_GT(server->start(), 0);
        client = std::make_unique<httplib::Client>("127.0.0.1", server->port());
        client->set_read_timeout(std::chrono::milliseconds(kPatientWaitMs));
    }

    void TearDown() override { server->stop(); }

    static QByteArray pattern(long size, int seed) {
        QByteArray bytes(size, Qt::Uninitialized);
        for (qsizetype i = 0; i < size; ++i)
            bytes[i] = char((i * seed + i / 251) & 0xFF);
        return bytes;
    }

    void writeMedia(const QString& relative, const QByteArray& bytes) {
        ASSERT_TRUE(TestFiles::write(media.filePath(relative), bytes));
    }

    QJsonDocument getJson(const std::string& target) {
        auto res = client->Get(target);
        // A failed request or a non-200 status gives an empty document, whose array and object are
        // empty, so the caller's size checks fail.
        if (!res || res->status != 200)
            return {};
        // rfind at position 0 checks that the type starts with application/json, which still
        // allows a charset after it.
        EXPECT_EQ(res->get_header_value("Content-Type").rfind("application/json", 0), 0u) << target;
        QJsonParseError error{};
        QJsonDocument document =
            QJsonDocument::fromJson(QByteArray::fromStdString(res->body), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << target;
        return document;
    }

    QTemporaryDir media;
    QByteArray recording;
    std::unique_ptr<SampleServer> server;
    std::unique_ptr<httplib::Client> client;
};
