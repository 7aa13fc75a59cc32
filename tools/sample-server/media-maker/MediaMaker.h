#pragma once

#include "SampleContent.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <functional>

// Makes the binary half of the sample site at build time, so the repository
// holds only texts: the article recordings (speech of each paragraph padded
// to its slot, or tones where no speech synthesiser is installed), pictures,
// videos, publisher and channel pictures, radio recordings, word sounds and
// the password-protected dictionary and sound archives. Uses the ffmpeg and
// espeak-ng programs. A file whose inputs did not change since the last run
// is kept. Files appear under their names only when complete.
//
// Layout of the output folder (mirrors the site's addresses):
//   media/2024/<guid>.mp3 .jpg [.mp4]   media/publishers/<shortName>.png
//   media/channels/<id>.jpg             media/channels/<id>.png, <id>_400x200.png (radio)
//   radio/news.mp3  radio/tones.mp3     sound/<word>.mp3
//   quillory/download/<language>.zip    quillory/download/sound.zip
//   manifest.json (what was made from which inputs)
class MediaMaker {
public:
    MediaMaker(const SampleContent& content, QString outputDir);

    // Where progress and failures are told (default: standard error).
    void setLog(std::function<void(const QString&)> log) { m_log = std::move(log); }
    // False when a file could not be made; the reason has been logged.
    bool makeAll();

    bool hasSpeech() const { return m_speech; }
    // Where the application's built dictionaries are; the dictionary archives
    // then carry them, with the sample words added.
    void setDictionaryDir(const QString& dir) { m_dictionaryDir = dir; }

private:
    bool makeArticle(const SampleArticle& article);
    bool makeRecording(const SampleArticle& article, const QString& target);
    bool makePicture(const QString& text, const QString& color, int width, int height,
                     const QString& target);
    bool makeVideo(const SampleArticle& article, const QString& recording, const QString& target);
    bool makeRadio();
    bool makeWordSounds();
    // One word's sound into `relative`; safe to run on several threads at once.
    bool makeWordSound(const QString& name, const QString& relative);
    bool makeArchives();
    bool zipWithPassword(const QStringList& files, const QString& relative);

    // Runs `program` with `arguments`; false (and the tool's output logged)
    // when it cannot start or fails.
    bool run(const QString& program, const QStringList& arguments);
    bool speak(const QString& text, const QString& wavPath);
    // Skips work whose output exists and was made from the same inputs.
    bool upToDate(const QString& relative, const QString& inputs) const;
    void remember(const QString& relative, const QString& inputs);
    QString out(const QString& relative) const;
    QString temp(const QString& name) const;
    bool publish(const QString& tempPath, const QString& relative);

    const SampleContent& m_content;
    QString m_outputDir;
    QString m_tempDir;
    bool m_speech = false;
    QString m_dictionaryDir;
    QString m_font;
    QJsonObject m_previous;
    QJsonObject m_manifest;
    std::function<void(const QString&)> m_log;
};
