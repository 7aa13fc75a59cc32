/*
 * Checks the media the build generates for the sample site, through a SampleServer started on its
 * default folders and an httplib client on its port. Some tests read files straight from the
 * server's media folder and compare them with the article content. Others go over HTTP: listed
 * sizes against served bytes, the pictures named in the publisher and channel lists, the encrypted
 * zip archives, word sounds and the radio stream. Two helpers read formats by hand: mp3Seconds
 * times a recording by walking its frame headers, and zipEntryNames reads names from a zip's
 * central directory.
 */
#include "DictionaryWords.h"
#include "ParagraphTiming.h"
#include "SampleContent.h"
#include "SampleServer.h"
#include "WavFile.h"
#include "support/WaitFor.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <httplib.h>

// The media made at build time, served by a server on the default folders.
namespace {

// Seconds of audio in an MP3 file, counted frame by frame (MPEG-1 Layer III,
// as the generator writes), without its ID3 tag and Info frame.
double mp3Seconds(const QByteArray& bytes) {
    // Bit rates in kbit/s, indexed by the top four bits of the third header byte. Index 0 gives a
    // frame too short to accept, so the result is -1. Index 15 is clamped to 14.
    static const int kBitRates[] = {0,   32,  40,  48,  56,  64,  80, 96,
                                    112, 128, 160, 192, 224, 256, 320};
    // Sample rates by the two bits after the bit rate index; the reserved index 3 is clamped to
    // the last entry.
    static const int kSampleRates[] = {44100, 48000, 32000};
    qsizetype offset = 0;
    // An ID3v2 tag stores its size in bytes 6 to 9 as four 7-bit digits, not counting its own
    // 10-byte header, so the first frame starts at 10 plus that size.
    if (bytes.startsWith("ID3") && bytes.size() > 10)
        offset = 10 + ((bytes[6] & 0x7f) << 21 | (bytes[7] & 0x7f) << 14 | (bytes[8] & 0x7f) << 7 |
                       (bytes[9] & 0x7f));
    long frames = 0;
    int sampleRate = 44100;
    while (offset + 4 <= bytes.size()) {
        const auto b1 = uchar(bytes[offset + 1]), b2 = uchar(bytes[offset + 2]);
        // Masking byte 1 with 0xFE drops only the CRC bit; 0xFA means frame sync, MPEG-1 and Layer
        // III. A header out of place anywhere, such as trailing bytes, makes the whole result -1.
        if (uchar(bytes[offset]) != 0xFF || (b1 & 0xFE) != 0xFA)
            return -1; // not an MPEG-1 Layer III frame where one must start
        const int bitRate = kBitRates[std::min(b2 >> 4, 14)];
        sampleRate = kSampleRates[std::min((b2 >> 2) & 3, 2)];
        // A Layer III frame holds 1152 samples, so its length is 144 times the bits per second
        // over the sample rate, plus one when the padding bit is set: 144000*128/44100 gives 417
        // bytes at 128 kbit/s and 44100 Hz, or 418 when padded.
        const int length = 144000 * bitRate / sampleRate + ((b2 >> 1) & 1);
        if (length <= 4)
            return -1;
        const QByteArray head = bytes.mid(offset, 64);
        // The Info or Xing frame sits where audio would but carries no sound, so it is stepped
        // over without being counted; only its first 64 bytes are searched.
        if (!head.contains("Info") && !head.contains("Xing"))
            ++frames;
        offset += length;
    }
    // Uses the sample rate of the last frame read: 100 frames at 44100 Hz give 100*1152/44100,
    // about 2.61 s.
    return frames * 1152.0 / sampleRate;
}

// Gives an empty array when the file can't be opened, so a missing file reads the same as an empty
// one.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The names in a zip's central directory (readable in an encrypted archive).
QSet<QString> zipEntryNames(const std::string& zip) {
    QSet<QString> names;
    const auto u16 = [&](size_t at) {
        return size_t(uchar(zip[at])) | size_t(uchar(zip[at + 1])) << 8;
    };
    // Each central directory header begins with this signature and has 46 fixed bytes before the
    // file name; the search resumes four bytes on.
    for (size_t at = zip.find("PK\x01\x02"); at != std::string::npos && at + 46 <= zip.size();
         at = zip.find("PK\x01\x02", at + 4)) {
        // The file name length is the 16-bit field at offset 28. A name that would run past the
        // end is skipped rather than cut.
        const size_t length = u16(at + 28);
        if (at + 46 + length <= zip.size())
            names.insert(QString::fromStdString(zip.substr(at + 46, length)));
    }
    return names;
}

} // namespace

// Starts the server before each test and points a client at it; start must give a positive port or
// the test stops in SetUp.
class SampleMediaTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GT(server.start(), 0);
        client = std::make_unique<httplib::Client>("127.0.0.1", server.port());
        client->set_read_timeout(std::chrono::milliseconds(kPatientWaitMs));
    }
    SampleServer server;
    std::unique_ptr<httplib::Client> client;
};

TEST_F(SampleMediaTest, EveryArticleHasARecordingOfItsSlotsAPictureAndItsVideo) {
    const SampleContent& content = server.content();
    // The loop below then covers all 12 articles.
    ASSERT_EQ(content.articles().size(), 12);
    for (const SampleArticle& article : content.articles()) {
        SCOPED_TRACE(article.guid.toStdString());
        const QString base = server.mediaDir() + "/media/2024/" + article.guid;
        const QByteArray recording = readFile(base + ".mp3");
        // The download check stores only recordings above 100000 bytes.
        EXPECT_GT(recording.size(), 100000);
        EXPECT_TRUE(recording.startsWith("ID3"));
        // The recording, timed by its frame count, must last as long as the article's paragraph
        // slots add up to, within a tenth of a second.
        const double expected =
            ParagraphTiming::totalLength(ParagraphTiming::paragraphSlots(article.paragraphs));
        EXPECT_NEAR(mp3Seconds(recording), expected, 0.1);
        EXPECT_LE(expected, 120);
        // JPEG files begin with the FF D8 start-of-image marker.
        EXPECT_TRUE(readFile(base + ".jpg").startsWith("\xFF\xD8"));
        const QByteArray video = readFile(base + ".mp4");
        if (article.video) {
            EXPECT_GT(video.size(), 100000); // enables the video button
            // An MP4 file begins with a box: a 4-byte size followed by the type ftyp.
            EXPECT_EQ(video.mid(4, 4), "ftyp");
        } else {
            EXPECT_TRUE(video.isEmpty());
        }
    }
}

TEST_F(SampleMediaTest, ListedSizesMatchTheServedFiles) {
    auto res = client->Get("/quillory/search.php?format=json");
    ASSERT_TRUE(res);
    const QJsonArray items =
        QJsonDocument::fromJson(QByteArray::fromStdString(res->body))["items"].toArray();
    ASSERT_FALSE(items.isEmpty());
    for (const QJsonValue& item : items) {
        SCOPED_TRACE(item["guid"].toString().toStdString());
        for (const auto& [addressKey, sizeKey] :
             {std::pair{"audio", "audioSize"}, {"image", "imageSize"}, {"video", "videoSize"}}) {
            const QString address = item[addressKey].toString();
            if (address.isEmpty())
                continue;
            // Addresses are absolute; cutting off the server's base URL leaves the path to
            // request.
            auto file = client->Get(address.mid(server.baseUrl().size()).toStdString());
            ASSERT_TRUE(file);
            EXPECT_EQ(file->status, 200) << addressKey;
            EXPECT_EQ(QString::number(file->body.size()), item[sizeKey].toString()) << sizeKey;
        }
    }
}

TEST_F(SampleMediaTest, PublisherChannelAndStationPicturesExist) {
    auto res = client->Get("/quillory/channels.php?format=json");
    ASSERT_TRUE(res);
    QStringList pictures;
    for (const QJsonValue& publisher :
         QJsonDocument::fromJson(QByteArray::fromStdString(res->body)).array()) {
        pictures << publisher["image"].toString();
        auto channels = client->Get(
            ("/quillory/channels.php?format=json&publisher=" + publisher["shortName"].toString())
                .toStdString());
        ASSERT_TRUE(channels);
        for (const QJsonValue& channel :
             QJsonDocument::fromJson(QByteArray::fromStdString(channels->body)).array()) {
            pictures << channel["image"].toString();
            // Radio groups also have a wide picture, named with _400x200 before .png, and it must
            // be served too.
            if (publisher["shortName"].toString() == "RADIO")
                pictures << channel["image"].toString().replace(".png", "_400x200.png");
        }
    }
    // That is five publishers, their 3+2+2+4+0 channels, and one wide picture for each of the four
    // radio groups.
    EXPECT_EQ(pictures.size(), 5 + 11 + 4);
    for (const QString& picture : pictures) {
        auto file = client->Get(picture.mid(server.baseUrl().size()).toStdString());
        ASSERT_TRUE(file) << picture.toStdString();
        EXPECT_EQ(file->status, 200) << picture.toStdString();
        EXPECT_GT(file->body.size(), 100u);
    }
}

TEST_F(SampleMediaTest, ArchivesAreEncryptedZipsAndWordSoundsAreServed) {
    for (const char* archive : {"/quillory/download/zh-hans.zip", "/quillory/download/ja.zip",
                                "/quillory/download/sound.zip"}) {
        auto res = client->Get(archive);
        ASSERT_TRUE(res) << archive;
        EXPECT_EQ(res->status, 200) << archive;
        EXPECT_EQ(res->get_header_value("Content-Type"), "application/zip");
        ASSERT_GT(res->body.size(), 1023u); // smaller downloads count as failed
        EXPECT_EQ(res->body.substr(0, 4), std::string("PK\x03\x04", 4));
        // Byte 6 is the low byte of the local file header's general-purpose flags; its bit 0 marks
        // encryption.
        EXPECT_EQ(res->body[6] & 1, 1) << archive; // the entry is encrypted
    }
    auto sound = client->Get("/quillory/sound.php?word=comet");
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->status, 200);
    EXPECT_EQ(sound->get_header_value("Content-Type"), "audio/mpeg");
    EXPECT_GT(sound->body.size(), 1023u);
    // A percent-encoded ../ in the word must not reach any file; it is answered as an unknown
    // word.
    auto unknown = client->Get("/quillory/sound.php?word=..%2Fsecret");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->status, 404);
}

// The built dictionaries answer the page of any word they know, in each
// translation language (Traditional Chinese reads the Simplified one).
TEST_F(SampleMediaTest, TheWordPageKnowsTheBuiltDictionaries) {
    for (const char* language : {"ja", "zh-hans", "zh-hant"}) {
        SCOPED_TRACE(language);
        auto res = client->Get(std::string("/quillory/queryTranslation.php?word=adult&language=") +
                               language + "&format=html&extraInfo=All&version=1.0.0");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        EXPECT_NE(res->body.find("<h1 class=\"word\">adult</h1>"), std::string::npos);
    }
}

// A word the reader looks up in an article has a sound whenever the built
// dictionary knows it, not only the sample dictionary's words: from the
// server one at a time and in the sound archive.
TEST_F(SampleMediaTest, EveryArticleWordTheBuiltDictionaryKnowsHasASound) {
    const QString dictionary = server.mediaDir() + "/dictionary/ja.sqlite";
    ASSERT_TRUE(QFileInfo(dictionary).isFile());
    // Loaded from the server's content folder, so words the sample content defines can be told
    // apart from the rest.
    const SampleContent content(server.contentDir());
    const SampleArticle* article = content.article("se-health-sleep");
    ASSERT_NE(article, nullptr);
    auto archive = client->Get("/quillory/download/sound.zip");
    ASSERT_TRUE(archive);
    ASSERT_EQ(archive->status, 200);

    const QSet<QString> inArchive = zipEntryNames(archive->body);
    QStringList words;
    static const QRegularExpression letters("[A-Za-z]+");
    // Takes every letter run in the paragraphs, lowercased, so Sleep and sleep count as one word.
    for (auto match = letters.globalMatch(article->paragraphs.join(' ')); match.hasNext();) {
        const QString word = match.next().captured().toLower();
        // Keeps words the built dictionary knows, except words the sample content defines and
        // repeats.
        if (DictionaryWords::find(dictionary, word) && !content.word(word) && !words.contains(word))
            words << word;
    }
    // "adults" is looked up, and so heard, as the dictionary's "adult".
    words << "adult";
    // More than 20 words rules out an article or dictionary that matched almost nothing.
    ASSERT_GT(words.size(), 20);
    for (const QString& word : words) {
        SCOPED_TRACE(word.toStdString());
        auto sound = client->Get(("/quillory/sound.php?word=" + word).toStdString());
        ASSERT_TRUE(sound);
        EXPECT_EQ(sound->status, 200);
        EXPECT_EQ(sound->get_header_value("Content-Type"), "audio/mpeg");
        // mp3Seconds gives -1 for a body that is not a run of MPEG-1 Layer III frames, so this
        // also checks the format.
        EXPECT_GT(mp3Seconds(QByteArray::fromStdString(sound->body)), 0.1);
        EXPECT_TRUE(inArchive.contains(word + ".mp3"));
    }
    auto unknown = client->Get("/quillory/sound.php?word=zzqx");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->status, 404);
}

TEST_F(SampleMediaTest, RadioNewsStreamStartsWithAudioFrames) {
    std::string received;
    // The stream has no end, so the receiver returns false after 8000 bytes to stop it.
    auto res = client->Get("/radio/news.mp3", [&](const char* data, size_t length) {
        received.append(data, length);
        return received.size() < 8000;
    });
    ASSERT_GE(received.size(), 8000u);
    EXPECT_EQ(uchar(received[0]), 0xFF); // no tag: the loop holds frames only
    // With a first byte of 0xFF, these three bits complete the 11-bit frame sync.
    EXPECT_EQ(uchar(received[1]) & 0xE0, 0xE0);
}

TEST(WavFile, LengthFromTheDataChunk) {
    QTemporaryDir dir;
    // The RIFF size field is left at zero, so the length has to come from the data chunk's own
    // size.
    QByteArray wav("RIFF\0\0\0\0WAVEfmt ", 16);
    const char format[] = {16, 0, 0,    0,          1, 0, 1, 0, 0x22, 0x56,
                           0,  0, 0x44, (char)0xAC, 0, 0, 2, 0, 16,   0};
    wav.append(format, sizeof format);
    wav.append("data", 4);
    const char size[] = {(char)0x88, 0x58, 0x01, 0}; // 88200 bytes: 2 s at 44100 bytes/s
    wav.append(size, 4);
    wav.append(QByteArray(88200, '\0'));
    QFile file(dir.filePath("a.wav"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(wav);
    file.close();
    EXPECT_DOUBLE_EQ(WavFile::seconds(file.fileName()), 2.0);
    QFile broken(dir.filePath("b.wav"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // A RIFF header with no fmt or data chunk must read as 0 seconds, as must a file that doesn't
    // exist.
    broken.write("RIFF1234WAVE");
    broken.close();
    EXPECT_EQ(WavFile::seconds(broken.fileName()), 0);
    EXPECT_EQ(WavFile::seconds(dir.filePath("missing.wav")), 0);
}
