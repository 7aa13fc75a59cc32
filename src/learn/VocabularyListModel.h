#pragma once

#include "learn/VocabularyRowText.h"

#include <QAbstractListModel>
#include <QList>
#include <QStringList>
#include <functional>
#include <optional>

class VocabularyStore;

// The vocabulary list by initial letter: a header row for each section
// letter followed by its words, each laid out from its own lookup. The
// lookup answers nothing while the dictionary is not ready. A row is looked
// up when its texts are first asked for (a list shows a screenful), and
// keeps the answer until the next reload.
class VocabularyListModel : public QAbstractListModel {
    Q_OBJECT
public:
    struct Lookup {
        QString word; // the form that matched, spoken by the speaker
        QString phonetic;
        QString translation;
    };
    using LookupFunction = std::function<std::optional<Lookup>(const QString& storedWord)>;

    enum Role {
        IsHeaderRole = Qt::UserRole + 1,
        StoredWordRole,  // the word as stored
        MatchedWordRole, // the form the lookup matched
        WordTextRole,
        TranslationTextRole,
    };

    VocabularyListModel(VocabularyStore* store, LookupFunction lookup, QObject* parent = nullptr);

    void reload();
    QStringList sectionLetters() const { return m_letters; }
    // The header row of a section letter, or -1.
    int headerRow(const QString& letter) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Row {
        bool header = false;
        QString letter;
        QString storedWord;
        // Filled by the row's lookup.
        bool looked = false;
        QString matchedWord;
        VocabularyRowText text;
    };
    // `row` with its lookup done.
    const Row& lookedUp(int row) const;

    VocabularyStore* m_store; // none: an empty list
    LookupFunction m_lookup;
    QStringList m_letters;
    mutable QList<Row> m_rows;
};
