#include "PhoneticChoice.h"

#include <QProcess>
#include <algorithm>
#include <vector>

namespace {

qsizetype editDistance(const QString& a, const QString& b) {
    std::vector<qsizetype> row(size_t(b.size()) + 1);
    for (qsizetype j = 0; j <= b.size(); ++j)
        row[size_t(j)] = j;
    for (qsizetype i = 1; i <= a.size(); ++i) {
        qsizetype diagonal = row[0];
        row[0] = i;
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const qsizetype above = row[size_t(j)];
            row[size_t(j)] = std::min(
                {above + 1, row[size_t(j - 1)] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[size_t(b.size())];
}

} // namespace

QString PhoneticChoice::normalized(const QString& ipa) {
    static const QList<std::pair<QString, QString>> alike{
        {"ɚ", "əɹ"}, {"ɝ", "ɜɹ"}, {"ɾ", "t"}, {"ɐ", "ə"},   {"ᵻ", "ɪ"},  {"ɡ", "g"},
        {"r", "ɹ"},  {"ɫ", "l"},  {"ʔ", "t"}, {"t͡ʃ", "tʃ"}, {"d͡ʒ", "dʒ"}};
    QString text = ipa.normalized(QString::NormalizationForm_D);
    for (const auto& [from, to] : alike)
        text.replace(from, to);
    QString sounds;
    for (const QChar c : std::as_const(text)) {
        const bool mark =
            c.category() == QChar::Mark_NonSpacing || QString("ˈˌːˑ.()‿ -").contains(c);
        if (!mark)
            sounds += c;
    }
    return sounds;
}

QString PhoneticChoice::choose(const QStringList& candidates, const QString& reference) {
    if (candidates.isEmpty())
        return QString();
    if (reference.isEmpty())
        return candidates.first();
    const QString target = normalized(reference);
    // Nearest first; of two as near, the one without optional sounds ("ɡʊ(d)").
    const auto distance = [&target](const QString& candidate) {
        return std::pair{editDistance(normalized(candidate), target), candidate.count(u'(')};
    };
    return *std::ranges::min_element(candidates, {}, distance);
}

QHash<QString, QString> PhoneticChoice::readWithEspeak(const QString& program,
                                                       const QStringList& words, QString* error) {
    // One clause a line, so that each word's reading comes on a line of its own.
    QByteArray input;
    for (const QString& word : words)
        input += word.toUtf8() + ".\n";
    QProcess espeak;
    espeak.start(program, {"-q", "--ipa", "-v", "en-us", "--stdin"});
    if (!espeak.waitForStarted()) {
        *error = "cannot run " + program;
        return {};
    }
    espeak.write(input);
    espeak.closeWriteChannel();
    if (!espeak.waitForFinished(300000) || espeak.exitCode() != 0) {
        *error = program + " failed";
        return {};
    }
    const QStringList lines =
        QString::fromUtf8(espeak.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    if (lines.size() != words.size()) {
        *error = QString("%1 read %2 words as %3 lines")
                     .arg(program)
                     .arg(words.size())
                     .arg(lines.size());
        return {};
    }
    QHash<QString, QString> readings;
    for (qsizetype i = 0; i < words.size(); ++i)
        readings.insert(words[i], lines[i].trimmed());
    return readings;
}
