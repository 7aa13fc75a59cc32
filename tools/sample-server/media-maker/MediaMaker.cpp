/*
 * Builds every media file of the sample site by running external programs, and records which
 * inputs each file was made from. makeAll clears a scratch folder inside the output folder and
 * loads the previous manifest into m_previous. It then calls the article, picture, radio,
 * word-sound and archive steps in that order. Each step either finds its file upToDate, or writes
 * it in the scratch folder through run and moves it into place with publish, then records its
 * inputs with remember. Radio news reads the article entries in m_manifest, and the archives zip
 * the sound folder that makeWordSounds leaves, so this order is required.
 */
#include "MediaMaker.h"
#include "SoundWords.h"

#include "ParagraphTiming.h"
#include "WavFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>
#include <QThreadPool>
#include <SQLiteCpp/SQLiteCpp.h>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Raised whenever the way a file is made changes, so old files are remade.
constexpr char kRecipe[] = "3";
constexpr char kBitRate[] = "64k";
constexpr char kSampleRate[] = "44100";
constexpr double kBreath = 0.3; // seconds of silence kept after each paragraph

// Background colours for ffmpeg's colour source; colorFor picks one by hash.
const QStringList kPalette{"0x2E5E8C", "0x8C2E4F", "0x2E8C5A", "0x8C6A2E",
                           "0x5A2E8C", "0x2E7F8C", "0x7A8C2E", "0x8C3E2E"};

// The hash of the key modulo the palette size selects one of the eight entries, so a given key
// keeps its colour while unrelated keys may share one.
QString colorFor(const QString& key) {
    return kPalette.at(int(qHash(key) % quint32(kPalette.size())));
}

// Breaks a title into lines of about `width` characters for a picture.
QString wrap(const QString& text, int width) {
    QStringList lines;
    QString line;
    for (const QString& word : text.split(' ', Qt::SkipEmptyParts)) {
        // A line breaks only when it already holds a word and a space plus the next word would
        // pass width. With width 9, "Hello big world" becomes "Hello big" (exactly 9) and "world".
        // A word longer than width is never split and sits on its own line.
        if (!line.isEmpty() && line.size() + 1 + word.size() > width) {
            lines << line;
            line.clear();
        }
        line += (line.isEmpty() ? "" : " ") + word;
    }
    // The last line is always appended, so empty text gives a single empty line.
    lines << line;
    return lines.join('\n');
}

// Two decimals for every duration handed to ffmpeg filters, e.g. 4.7 becomes "4.70".
QString seconds(double value) {
    return QString::number(value, 'f', 2);
}

// Encoding arguments shared by every MP3: LAME at kBitRate and kSampleRate with one channel. The
// output path must be the last ffmpeg argument, so callers append this list last.
QStringList mp3Output(const QString& path) {
    return {"-c:a", "libmp3lame", "-b:a", kBitRate, "-ar", kSampleRate, "-ac", "1", path};
}

} // namespace

MediaMaker::MediaMaker(const SampleContent& content, QString outputDir)
    : m_content(content), m_outputDir(std::move(outputDir)),
      m_tempDir(QDir(m_outputDir).filePath(".making")),
      m_log([](const QString& text) { std::fprintf(stderr, "%s\n", qPrintable(text)); }) {
    // Speech is decided once here; every recording and word sound later chooses speech or tones
    // from this flag.
    m_speech = !QStandardPaths::findExecutable("espeak-ng").isEmpty();
    // The first listed font that exists wins; if neither exists, m_font stays empty and pictures
    // and videos are made without any text.
    for (const char* font : {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                             "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"})
        if (QFileInfo::exists(font)) {
            m_font = font;
            break;
        }
}

QString MediaMaker::out(const QString& relative) const {
    return QDir(m_outputDir).filePath(relative);
}

QString MediaMaker::temp(const QString& name) const {
    return QDir(m_tempDir).filePath(name);
}

bool MediaMaker::run(const QString& program, const QStringList& arguments) {
    QProcess process;
    // Merged channels let the single readAll after a failure log both standard output and standard
    // error.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted()) {
        m_log(QString("cannot start %1").arg(program));
        return false;
    }
    // Closing standard input means a tool that reads input sees end of file at once instead of
    // waiting forever.
    process.closeWriteChannel();
    process.waitForFinished(-1);
    // A crash and a nonzero exit code both count as failure.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        m_log(QString("%1 failed: %2\n%3")
                  .arg(program, arguments.join(' '), QString::fromLocal8Bit(process.readAll())));
        return false;
    }
    return true;
}

bool MediaMaker::speak(const QString& text, const QString& wavPath) {
    // The text goes through a file, so no text is ever read as an option.
    const QString textFile = wavPath + ".txt";
    QFile file(textFile);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text.toUtf8());
    file.close();
    // "-b 1" tells espeak-ng the input is UTF-8, matching the toUtf8 above; "-s 160" sets the
    // speaking rate.
    return run("espeak-ng", {"-v", "en-us", "-s", "160", "-b", "1", "-f", textFile, "-w", wavPath});
}

bool MediaMaker::upToDate(const QString& relative, const QString& inputs) const {
    // Both conditions are needed: a deleted output is remade even with unchanged inputs, and a
    // path missing from the previous manifest never counts as up to date.
    return QFileInfo(out(relative)).isFile() && m_previous.value(relative).toString() == inputs;
}

void MediaMaker::remember(const QString& relative, const QString& inputs) {
    // Kept files must be remembered too; otherwise the new manifest drops them and they are remade
    // on the next run.
    m_manifest.insert(relative, inputs);
}

bool MediaMaker::publish(const QString& tempPath, const QString& relative) {
    const QString target = out(relative);
    // Creates parent folders such as media/2024 on first use.
    QDir().mkpath(QFileInfo(target).path());
    // QFile::rename does not overwrite an existing file, so the old one is removed first. The
    // scratch folder lies inside the output folder, so the rename stays on one file system.
    QFile::remove(target);
    if (!QFile::rename(tempPath, target)) {
        m_log(QString("cannot move %1 to %2").arg(tempPath, target));
        return false;
    }
    return true;
}

bool MediaMaker::makeAll() {
    // Leftovers from an interrupted run are removed before anything is made.
    QDir(m_tempDir).removeRecursively();
    if (!QDir().mkpath(m_tempDir)) {
        m_log(QString("cannot create %1").arg(m_tempDir));
        return false;
    }
    QFile manifestFile(out("manifest.json"));
    // A missing or unreadable manifest leaves m_previous empty, so every file is made again.
    if (manifestFile.open(QIODevice::ReadOnly))
        m_previous = QJsonDocument::fromJson(manifestFile.readAll()).object();
    manifestFile.close();
    if (!m_speech)
        m_log("espeak-ng not found: the recordings are tones instead of speech");

    bool ok = true;
    for (const SampleArticle& article : m_content.articles())
        ok = makeArticle(article) && ok;
    for (const SamplePublisher& publisher : m_content.publishers()) {
        const QString relative = QString("media/publishers/%1.png").arg(publisher.shortName);
        ok = makePicture(publisher.name, colorFor(publisher.shortName), 300, 120, relative) && ok;
    }
    for (const SampleChannel& channel : m_content.channels()) {
        // A channel whose publisher id is 900 or more gets two PNGs (120x120 and 400x200); any
        // other channel gets one 160x160 JPEG.
        const bool radio = m_content.publisher(channel.publisher)->id >= 900;
        const QString base = QString("media/channels/%1").arg(channel.id);
        const QString color = colorFor(channel.title);
        if (radio) {
            ok = makePicture(channel.title, color, 120, 120, base + ".png") && ok;
            ok = makePicture(channel.title, color, 400, 200, base + "_400x200.png") && ok;
        } else {
            ok = makePicture(channel.title, color, 160, 160, base + ".jpg") && ok;
        }
    }
    // Must follow the articles: makeRadio reads their manifest entries.
    ok = makeRadio() && ok;
    ok = makeWordSounds() && ok;
    ok = makeArchives() && ok;

    QDir(m_tempDir).removeRecursively();
    // QSaveFile writes to a temporary file and commit replaces manifest.json in one step, so an
    // interrupted write leaves the old manifest intact.
    QSaveFile manifest(out("manifest.json"));
    if (!manifest.open(QIODevice::WriteOnly))
        return false;
    manifest.write(QJsonDocument(m_manifest).toJson());
    return manifest.commit() && ok;
}

bool MediaMaker::makeArticle(const SampleArticle& article) {
    const QString base = QString("media/2024/%1").arg(article.guid);
    // The slots are part of the inputs: the page's times must match the file.
    QString slotLengths;
    for (const ParagraphSlot& slot : ParagraphTiming::paragraphSlots(article.paragraphs))
        slotLengths += QString::number(slot.length, 'f', 2) + ",";
    const QString recordingInputs = QString("%1|%2|%3|%4")
                                        .arg(kRecipe, m_speech ? "speech" : "tones", slotLengths,
                                             article.paragraphs.join('\n'));
    bool ok = true;
    if (upToDate(base + ".mp3", recordingInputs)) {
        remember(base + ".mp3", recordingInputs);
    } else {
        m_log(QString("recording %1").arg(article.guid));
        ok = makeRecording(article, base + ".mp3");
        if (ok)
            remember(base + ".mp3", recordingInputs);
    }
    // The picture is made even when the recording failed.
    ok = makePicture(article.title, colorFor(article.guid), 480, 270, base + ".jpg") && ok;
    // The video is made only when everything before it succeeded, because it takes its sound from
    // the published MP3.
    if (ok && article.video) {
        // Video inputs extend the recording inputs, so a new recording also remakes the video.
        const QString videoInputs = recordingInputs + "|" + article.title + "|title on top";
        if (upToDate(base + ".mp4", videoInputs)) {
            remember(base + ".mp4", videoInputs);
        } else {
            m_log(QString("video %1").arg(article.guid));
            ok = makeVideo(article, out(base + ".mp3"), base + ".mp4");
            if (ok)
                remember(base + ".mp4", videoInputs);
        }
    }
    return ok;
}

bool MediaMaker::makeRecording(const SampleArticle& article, const QString& target) {
    // ffmpeg input i is paragraph i and is referred to as [i:a]. Each chain ends in [p_i], and the
    // final concat joins these labels in order.
    const QList<ParagraphSlot> parts = ParagraphTiming::paragraphSlots(article.paragraphs);
    QStringList arguments{"-y", "-hide_banner", "-loglevel", "error"};
    QStringList filters;
    QString concat;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const double length = parts[i].length;
        QString chain =
            QString("[%1:a]aresample=%2,aformat=channel_layouts=mono").arg(i).arg(kSampleRate);
        if (m_speech) {
            // The guid and paragraph index keep each paragraph's WAV name distinct.
            const QString wav = temp(QString("%1-%2.wav").arg(article.guid).arg(i));
            if (!speak(article.paragraphs[i], wav))
                return false;
            const double spoken = WavFile::seconds(wav);
            // A length of zero or less means WavFile could not read the file.
            if (spoken <= 0) {
                m_log(QString("unreadable speech %1").arg(wav));
                return false;
            }
            // Speech that would run into the next paragraph is sped up to fit.
            if (spoken > length - kBreath)
                chain += QString(",atempo=%1").arg(spoken / (length - kBreath), 0, 'f', 4);
            arguments << "-i" << wav;
        } else {
            // Tones rotate through six pitches from 330 to 605 Hz in steps of 55 Hz; paragraph 6
            // returns to 330. Each tone lasts the slot minus kBreath.
            const int frequency = 330 + 55 * int(i % 6);
            arguments << "-f"
                      << "lavfi"
                      << "-i"
                      << QString("sine=frequency=%1:sample_rate=%2:duration=%3")
                             .arg(frequency)
                             .arg(kSampleRate)
                             .arg(seconds(length - kBreath));
        }
        // Padded to the slot and cut there, so paragraph i starts exactly at
        // the slot's start.
        chain += QString(",apad=whole_dur=%1,atrim=end=%1,asetpts=N/SR/TB[p%2]")
                     .arg(seconds(length))
                     .arg(i);
        filters << chain;
        concat += QString("[p%1]").arg(i);
    }
    // The concat count equals the number of slots, one labelled stream per paragraph.
    filters << concat + QString("concat=n=%1:v=0:a=1[out]").arg(parts.size());
    const QString tempPath = temp(article.guid + ".mp3");
    arguments << "-filter_complex" << filters.join(';') << "-map"
              << "[out]"
              << "-metadata"
              << "title=" + article.title << "-metadata"
              << "artist=Quillory";
    arguments << mp3Output(tempPath);
    // publish runs only after ffmpeg succeeded, so a failed encode never replaces the old file.
    return run("ffmpeg", arguments) && publish(tempPath, target);
}

bool MediaMaker::makePicture(const QString& text, const QString& color, int width, int height,
                             const QString& target) {
    const QString inputs =
        QString("%1|%2|%3|%4x%5|%6").arg(kRecipe, text, color).arg(width).arg(height).arg(m_font);
    if (upToDate(target, inputs)) {
        remember(target, inputs);
        return true;
    }
    const QString tempPath = temp(QFileInfo(target).fileName());
    QStringList arguments{
        "-y",        "-hide_banner",
        "-loglevel", "error",
        "-f",        "lavfi",
        "-i",        QString("color=c=%1:s=%2x%3").arg(color).arg(width).arg(height)};
    if (!m_font.isEmpty()) {
        // The text is read from a file, so it needs no escaping in the filter.
        const QString textFile = tempPath + ".txt";
        QFile file(textFile);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        // About one character per 18 pixels of width, e.g. 480 gives 26 characters per line and
        // 120 gives 6.
        file.write(wrap(text, width / 18).toUtf8());
        file.close();
        arguments << "-vf"
                  << QString("drawtext=fontfile='%1':textfile='%2':fontcolor=white:"
                             "fontsize=%3:line_spacing=4:x=(w-text_w)/2:y=(h-text_h)/2")
                         .arg(m_font, textFile)
                         .arg(std::max(12, std::min(height / 6, 28)));
    }
    // A single frame from the colour source, written as PNG or JPEG according to the extension of
    // tempPath; "-q:v 3" sets the encoder quality.
    arguments << "-frames:v"
              << "1"
              << "-q:v"
              << "3" << tempPath;
    if (!run("ffmpeg", arguments) || !publish(tempPath, target))
        return false;
    remember(target, inputs);
    return true;
}

bool MediaMaker::makeVideo(const SampleArticle& article, const QString& recording,
                           const QString& target) {
    const QString tempPath = temp(article.guid + ".mp4");
    // An endless test pattern at 320x180 and 15 frames per second serves as the picture; the
    // recording is the second input and supplies the sound.
    QStringList arguments{"-y", "-hide_banner", "-loglevel", "error",
                          "-f", "lavfi",        "-i",        "testsrc2=s=320x180:r=15",
                          "-i", recording};
    if (!m_font.isEmpty()) {
        const QString textFile = tempPath + ".txt";
        QFile file(textFile);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        // The title wraps at 24 characters and is drawn at size 16 on a translucent black box.
        file.write(wrap(article.title, 24).toUtf8());
        file.close();
        arguments << "-vf"
                  // At the top: the subtitles show at the bottom.
                  << QString("drawtext=fontfile='%1':textfile='%2':fontcolor=white:fontsize=16:"
                             "box=1:boxcolor=black@0.6:x=(w-text_w)/2:y=12")
                         .arg(m_font, textFile);
    }
    // "-shortest" ends the file with the audio, since the test source never ends. "+faststart"
    // moves the index to the front so playback can begin before the download ends.
    arguments << "-c:v"
              << "libx264"
              << "-preset"
              << "veryfast"
              << "-crf"
              << "26"
              << "-pix_fmt"
              << "yuv420p"
              << "-c:a"
              << "aac"
              << "-b:a"
              << "64k"
              << "-shortest"
              << "-movflags"
              << "+faststart" << tempPath;
    return run("ffmpeg", arguments) && publish(tempPath, target);
}

bool MediaMaker::makeRadio() {
    bool ok = true;
    // News: every article recording after the other. No tags, so the loop of
    // the stream holds only audio frames.
    QStringList recordings;
    for (const SampleArticle& article : m_content.articles())
        recordings << out(QString("media/2024/%1.mp3").arg(article.guid));
    QString inputs = kRecipe;
    for (const QString& file : recordings)
        inputs += "|" + m_manifest.value(QDir(m_outputDir).relativeFilePath(file)).toString();
    const QString newsInputs =
        QString(QCryptographicHash::hash(inputs.toUtf8(), QCryptographicHash::Sha1).toHex());
    if (upToDate("radio/news.mp3", newsInputs)) {
        remember("radio/news.mp3", newsInputs);
    } else if (!recordings.isEmpty()) {
        m_log("radio news");
        QStringList arguments{"-y", "-hide_banner", "-loglevel", "error"};
        QString concat;
        for (qsizetype i = 0; i < recordings.size(); ++i) {
            arguments << "-i" << recordings[i];
            concat += QString("[%1:a]").arg(i);
        }
        const QString tempPath = temp("news.mp3");
        // The whole MP3s are decoded and joined in article order, then encoded again as one file.
        arguments << "-filter_complex"
                  << concat + QString("concat=n=%1:v=0:a=1[out]").arg(recordings.size()) << "-map"
                  << "[out]"
                  << "-id3v2_version"
                  << "0"
                  << "-write_xing"
                  << "0";
        arguments << mp3Output(tempPath);
        ok = run("ffmpeg", arguments) && publish(tempPath, "radio/news.mp3");
        if (ok)
            remember("radio/news.mp3", newsInputs);
    }
    // Tones: a slow melody of plucked notes, one a second.
    const QString tonesInputs = QString("%1|tones").arg(kRecipe);
    if (upToDate("radio/tones.mp3", tonesInputs)) {
        remember("radio/tones.mp3", tonesInputs);
        return ok;
    }
    const QString tempPath = temp("tones.mp3");
    // Each second a note starts at amplitude 0.3 and decays by exp(-3t) within that second. Its
    // pitch is 262*2^(k/12) with k = (5*second) mod 12, so seconds 0, 1, 2 and 3 give k = 0, 5, 10
    // and 3. The file lasts 48 seconds.
    QStringList arguments{
        "-y",
        "-hide_banner",
        "-loglevel",
        "error",
        "-f",
        "lavfi",
        "-i",
        QString("aevalsrc='0.3*exp(-3*mod(t,1))*sin(2*PI*t*(262*pow(2,mod(floor(t)*5,12)/12)))'"
                ":s=%1:d=48")
            .arg(kSampleRate),
        "-id3v2_version",
        "0",
        "-write_xing",
        "0"};
    arguments << mp3Output(tempPath);
    const bool tones = run("ffmpeg", arguments) && publish(tempPath, "radio/tones.mp3");
    if (tones)
        remember("radio/tones.mp3", tonesInputs);
    return ok && tones;
}

bool MediaMaker::makeWordSounds() {
    QStringList dictionaries;
    // Without a dictionary folder, only the sample dictionary's words get sounds.
    if (!m_dictionaryDir.isEmpty())
        for (const QString& name : QDir(m_dictionaryDir).entryList({"*.sqlite"}, QDir::Files))
            dictionaries << QDir(m_dictionaryDir).filePath(name);
    const QStringList words = SoundWords::collect(m_content, dictionaries);
    m_log(QString("word sounds: %1").arg(words.size()));

    struct Job {
        QString name;
        QString relative;
        QString inputs;
        bool made = false;
    };
    // Every job is pushed before any task starts: the tasks hold references to the elements, and
    // growing the vector would move them.
    std::vector<Job> jobs;
    for (const QString& name : words) {
        const QString relative = QString("sound/%1.mp3").arg(name);
        const QString inputs =
            QString("%1|%2|%3").arg(kRecipe, m_speech ? "speech" : "tones", name);
        if (upToDate(relative, inputs))
            remember(relative, inputs);
        else
            jobs.push_back({name, relative, inputs});
    }
    // Hundreds of short programs: run a few at once. Each job touches only
    // its own files; the manifest is written here afterwards.
    QThreadPool pool;
    // Between one and four threads, bounded by the machine's ideal count.
    pool.setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 1, 4));
    for (Job& job : jobs)
        pool.start([this, &job] { job.made = makeWordSound(job.name, job.relative); });
    // All tasks must finish before their `made` flags are read.
    pool.waitForDone();
    bool ok = true;
    for (const Job& job : jobs) {
        // remember runs only here, on the calling thread, so the tasks never touch m_manifest.
        if (job.made)
            remember(job.relative, job.inputs);
        else
            ok = false;
    }
    // Sounds of words no longer chosen would linger in the archive.
    for (const QString& file : QDir(out("sound")).entryList({"*.mp3"}, QDir::Files))
        if (!words.contains(QFileInfo(file).completeBaseName()))
            QFile::remove(out("sound/" + file));
    return ok;
}

bool MediaMaker::makeWordSound(const QString& name, const QString& relative) {
    // Scratch names come from the word, and the words are distinct, so parallel jobs never share a
    // file.
    const QString wav = temp(name + ".wav");
    QStringList arguments{"-y", "-hide_banner", "-loglevel", "error"};
    if (m_speech) {
        if (!speak(name, wav))
            return false;
        arguments << "-i" << wav;
    } else {
        // Without speech, every word gets the same 0.8-second beep at 440 Hz.
        arguments << "-f"
                  << "lavfi"
                  << "-i"
                  << "sine=frequency=440:duration=0.8";
    }
    const QString tempPath = temp(name + ".mp3");
    arguments << mp3Output(tempPath);
    return run("ffmpeg", arguments) && publish(tempPath, relative);
}

bool MediaMaker::makeArchives() {
    bool ok = true;
    // One dictionary per dictionary language: the table the application
    // looks words up in, with line breaks written as backslash and "n".
    // Readers of "zh-hant" use the "zh-hans" dictionary; only the online
    // service answers in "zh-hant".
    QStringList languages;
    // Languages come from the sample words' translations. Each language appears once, "zh-hant" is
    // left out, and only names accepted by isSafeName are kept.
    for (const SampleWord& word : m_content.words())
        for (const QString& language : word.translations.keys())
            if (!languages.contains(language) && language != "zh-hant" &&
                SampleContent::isSafeName(language))
                languages << language;
    for (const QString& language : languages) {
        const QString database = temp(language + ".sqlite");
        // Removes any copy left from an earlier pass so QFile::copy can write it.
        QFile::remove(database);
        // The dictionary the build made for the application, when there is
        // one, so that a downloaded dictionary is as full as a bundled one.
        const QString built = QDir(m_dictionaryDir).filePath(language + ".sqlite");
        // A failed copy skips this language but lets the other languages continue.
        if (!m_dictionaryDir.isEmpty() && QFileInfo(built).isFile() &&
            !QFile::copy(built, database)) {
            m_log(QString("cannot copy %1").arg(built));
            ok = false;
            continue;
        }
        // Gives the owner read and write rights so SQLite can open the copy for writing even if
        // the built file was read-only.
        QFile(database).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        try {
            SQLite::Database db(database.toStdString(),
                                SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            // The word column compares without case, so INSERT OR IGNORE also skips a sample word
            // that matches an existing row in any capitalisation.
            db.exec("CREATE TABLE IF NOT EXISTS Word (word varchar(64) PRIMARY KEY collate nocase, "
                    "phonetic varchar(64), translation text)");
            // The built dictionary's own rows stay; the sample words fill gaps.
            SQLite::Statement insert(db, "INSERT OR IGNORE INTO Word VALUES (?, ?, ?)");
            for (const SampleWord& word : m_content.words()) {
                if (!word.translations.contains(language))
                    continue;
                insert.bind(1, word.word.toStdString());
                insert.bind(2, word.phonetic.toStdString());
                insert.bind(3, word.translations.value(language).toStdString());
                insert.exec();
                // reset lets the same statement be bound again for the next word.
                insert.reset();
            }
        } catch (const SQLite::Exception& error) {
            m_log(QString("dictionary %1: %2").arg(language, error.what()));
            ok = false;
            continue;
        }
        // Zipping must come before publish, because publish moves the database away from the
        // scratch folder.
        ok = zipWithPassword({database}, QString("quillory/download/%1.zip").arg(language)) && ok;
        // The same words answer the server's dictionary page of a word.
        const QString page = QString("dictionary/%1.sqlite").arg(language);
        if (publish(database, page))
            remember(page, kRecipe);
        else
            ok = false;
    }
    QStringList sounds;
    // Names are sorted so the archive lists the sounds in a stable order.
    for (const QString& name : QDir(out("sound")).entryList({"*.mp3"}, QDir::Files, QDir::Name))
        sounds << out("sound/" + name);
    // An empty sound folder makes zipWithPassword return false, which fails the step.
    return zipWithPassword(sounds, "quillory/download/sound.zip") && ok;
}

bool MediaMaker::zipWithPassword(const QStringList& files, const QString& relative) {
    // Info-ZIP's classic encryption; each file is stored under its own name.
    if (files.isEmpty())
        return false;
    const QString tempZip = temp(QFileInfo(relative).fileName());
    // "-j" drops folder paths, "-X" leaves out extra file attributes, "-9" compresses most, and
    // "-q" silences output. The password comes from the site settings.
    QStringList arguments{"-q", "-j", "-X", "-9", "-P", m_content.site().archivePassword, tempZip};
    arguments << files;
    if (!run("zip", arguments) || !publish(tempZip, relative))
        return false;
    remember(relative, kRecipe);
    return true;
}
