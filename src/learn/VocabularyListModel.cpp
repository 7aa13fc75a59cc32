/*
 * Flattens the store's sections into one row list, with a header row for each letter followed by
 * that letter's words. Each word row's texts are filled through the lookup function the first time
 * data() asks for a role that needs them, and they are cached in the mutable rows. reload resets
 * the model and drops every cached lookup. headerRow and sectionLetters serve the controller's
 * letter index.
 */
#include "learn/VocabularyListModel.h"

#include "core/library/VocabularyStore.h"

VocabularyListModel::VocabularyListModel(VocabularyStore* store, LookupFunction lookup,
                                         QObject* parent)
    : QAbstractListModel(parent), m_store(store), m_lookup(std::move(lookup)) {}

void VocabularyListModel::reload() {
    beginResetModel();
    m_rows.clear();
    m_letters.clear();
    const QList<VocabularySection> sections =
        m_store ? m_store->sections().value() : QList<VocabularySection>();
    for (const VocabularySection& section : sections) {
        m_letters << section.letter;
        Row header;
        header.header = true;
        header.letter = section.letter;
        m_rows << header;
        for (const QString& word : section.words) {
            Row row;
            row.letter = section.letter;
            row.storedWord = word;
            m_rows << row;
        }
    }
    endResetModel();
}

const VocabularyListModel::Row& VocabularyListModel::lookedUp(int index) const {
    Row& row = m_rows[index];
    // Header rows never call the lookup, and a looked-up row keeps its answer until reload clears
    // m_rows.
    if (row.header || row.looked)
        return row;
    row.looked = true;
    // With no lookup function, or no answer, the row falls back to its stored word: matchedWord
    // equals storedWord and there is no phonetic or translation.
    const std::optional<Lookup> found = m_lookup ? m_lookup(row.storedWord) : std::nullopt;
    row.matchedWord = found ? found->word : row.storedWord;
    row.text = found ? VocabularyRowText::make(found->word, found->phonetic, found->translation)
                     : VocabularyRowText::make(row.storedWord, QString(), QString());
    return row;
}

int VocabularyListModel::headerRow(const QString& letter) const {
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].header && m_rows[i].letter == letter)
            return i;
    return -1;
}

int VocabularyListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant VocabularyListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row& row = m_rows[index.row()];
    // Header and stored-word roles are answered from the row as loaded, so they never start a
    // lookup. Only the text roles below fall through to lookedUp.
    switch (role) {
    case IsHeaderRole:
        return row.header;
    case StoredWordRole:
        return row.storedWord;
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
    case MatchedWordRole:
    case WordTextRole:
    case TranslationTextRole:
        break;
    default:
        return {};
    }
    const Row& shown = lookedUp(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        if (shown.header)
            return shown.letter;
        // A word "apple" with translation "fruit" shows "Apple — fruit". With no translation it
        // shows "Apple" alone.
        return shown.text.translation.isEmpty() ? shown.text.word
                                                : shown.text.word + " — " + shown.text.translation;
    case MatchedWordRole:
        return shown.matchedWord;
    case WordTextRole:
        return shown.header ? shown.letter : shown.text.word;
    case TranslationTextRole:
        return shown.text.translation;
    default:
        return {};
    }
}

Qt::ItemFlags VocabularyListModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Headers are enabled but not selectable, so a click or the single selection never rests on a
    // section band.
    if (m_rows[index.row()].header)
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
