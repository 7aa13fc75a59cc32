#pragma once

#include "Ecdict.h"
#include "HeadwordRow.h"

#include <QSet>

#include <functional>

// Rows for the word forms that the lookup would answer with another word or
// with a sense of their base that does not fit them: its stem rules read
// "using" as "us", "telling" as "tel", its prefix step "rid" as "ridden",
// and "based" reaches the noun "base" first. Such a form gets its base's row
// with the lines of the form's part of speech first ("using": v. use;
// "judges": n. judge). The forms come from ECDICT's `exchange` column.
class FormRows {
public:
    struct Form {
        QString form;
        QString lemma;
        // The parts of speech it can be of: "v." for "ran", "n." and "v." for "runs".
        QStringList partsOfSpeech;
        // ECDICT's frequency ranks of the form as a word of its own and of
        // its lemma (COCA's, else BNC's); 0 when unranked.
        int rank = 0;
        int lemmaRank = 0;
    };

    // Each form once, with its lemma, from the rows of the lemmas and of the
    // forms.
    static QList<Form> fromEcdict(const Ecdict& ecdict);
    // Adds the rows; answers how many. A form with a row of its own that
    // opens on another part of speech keeps it first where it is ranked as a
    // word at least half as common as its lemma ("distinguished": 著名的,
    // "alleged"), or `countedAsOwnWord` says so: those go to
    // `wordsOfTheirOwn`. Another one opens on its lemma's line of its own
    // part of speech ("telling": 告诉, not "tel" or 有效的; "buying": 买,
    // not 买气; "closer": 近的, not 关闭者; "remains": 保持, not 废墟).
    // `countedAsOwnWord` tells whether another measure (WordNet's counts)
    // sees the form as a word of its own ("interested").
    static int
    apply(HeadwordRows* rows, const QList<Form>& forms,
          const std::function<bool(const QString& form, const QString& lemma)>& countedAsOwnWord,
          QSet<QString>* wordsOfTheirOwn);
    // The word the lookup answers `word` with, by its rules: the row itself,
    // the first stem with a row, else the first row that starts with it;
    // empty when there is none.
    static QString reachedBy(const QString& word, const HeadwordRows& rows);
    // The adjective an adverb in "-ly" is made of, where it has a row with an
    // "adj." line ("notably": notable; "happily": happy; "basically":
    // basic); empty where there is none.
    static QString adjectiveOfAdverb(const QString& adverb, const HeadwordRows& rows);
};
