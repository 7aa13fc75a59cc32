#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <optional>

struct CedictEntry;

// Japanese and Chinese write most content words alike in kanji, so a
// learner's Chinese senses of an English word, in their order, tell which of
// its Japanese words a learner needs first ("issue": 問題 for 问题, not 刊行;
// "bill": 法案 for 法案). Simplified characters are compared in their
// traditional forms too: Japanese writes some as the one (学, 会, 国), some
// as the other (題, 問).
class ChineseGuide {
public:
    // CC-CEDICT's words in both scripts, character by character, and their
    // characters' readings ("ji4 hua4").
    void readScripts(const QList<CedictEntry>& entries);
    void addScripts(const QString& simplified, const QString& traditional,
                    const QString& pinyin = QString());
    // kanjidic's Mandarin readings of each kanji ("画 … Yhua4 …" a line):
    // a Japanese form that is neither script (画 of 计划 and 計劃) still
    // reads as its Chinese character.
    void readKanjidic(QTextStream& lines);

    // How early among `chinese` (a learner's senses, commonest first) the
    // Japanese word finds its own: the index of the first sense written
    // alike, a little more for a sense that only shares two characters with
    // it, more again for a one-character word found in a longer one (党 in
    // 政党); nothing when none matches.
    std::optional<double> match(const QString& japanese, const QStringList& chinese) const;

    // Whether a Japanese character is the Chinese one, in either script.
    bool sameCharacter(QChar japanese, QChar chinese) const;

private:
    // The same word in other forms: as long, each character the same or
    // read alike, one at least the same (計画, 计划).
    bool sameWord(const QString& japanese, const QString& chinese) const;

    QHash<QChar, QString> m_traditional;         // by simplified character
    QHash<QChar, QStringList> m_chineseReadings; // by simplified character
    QHash<QChar, QStringList> m_kanjiReadings;   // by Japanese character
};
