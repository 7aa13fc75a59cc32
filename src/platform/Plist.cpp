/*
 * Converts between XML property lists and QVariant trees through the plist C library, mapping each
 * node type to one Qt type and back. Reading first counts the nesting depth in the raw text and
 * refuses deep input before the recursive conversion runs; the parsed tree belongs to a NodePtr,
 * which frees it once it has been copied into QVariants. Writing builds a tree from the QVariant,
 * serializes it and saves it with QSaveFile, so the old file is replaced only on a full write.
 */
#include "platform/Plist.h"

#include <QDateTime>
#include <QFile>
#include <QSaveFile>
#include <QTimeZone>

#include <memory>
#include <plist/plist.h>

namespace {

// Frees a node together with everything below it, so only the root needs an owner.
struct NodeDeleter {
    void operator()(plist_t node) const { plist_free(node); }
};
using NodePtr = std::unique_ptr<void, NodeDeleter>;

// Seconds between 1970 and the property-list epoch of 2001-01-01.
constexpr qint64 kPlistEpochOffset = 978307200;

QVariant toVariant(plist_t node) {
    switch (plist_get_node_type(node)) {
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        for (;;) {
            char* key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, it, &key, &value);
            if (!key)
                break;
            const QString k = QString::fromUtf8(key);
            free(key);
            // With a repeated key the first value wins and later ones are skipped.
            if (!map.contains(k))
                map.insert(k, toVariant(value));
        }
        free(it);
        return map;
    }
    case PLIST_ARRAY: {
        QVariantList list;
        const uint32_t n = plist_array_get_size(node);
        for (uint32_t i = 0; i < n; ++i)
            list.append(toVariant(plist_array_get_item(node, i)));
        return list;
    }
    case PLIST_STRING: {
        char* text = nullptr;
        plist_get_string_val(node, &text);
        // A string node with no text becomes an empty, not a null, QString.
        QString s = text ? QString::fromUtf8(text) : QString("");
        free(text);
        return s;
    }
    case PLIST_UINT: {
        uint64_t v = 0;
        plist_get_uint_val(node, &v);
        return QVariant(qint64(v));
    }
    case PLIST_REAL: {
        double v = 0;
        plist_get_real_val(node, &v);
        return QVariant(v);
    }
    case PLIST_BOOLEAN: {
        uint8_t v = 0;
        plist_get_bool_val(node, &v);
        return QVariant(bool(v));
    }
    case PLIST_DATA: {
        char* data = nullptr;
        uint64_t len = 0;
        plist_get_data_val(node, &data, &len);
        QByteArray bytes(data, qsizetype(len));
        free(data);
        return bytes;
    }
    case PLIST_DATE: {
        int32_t sec = 0, usec = 0;
        plist_get_date_val(node, &sec, &usec);
        // Seconds since the property-list epoch are shifted to Unix time in milliseconds: sec 0
        // with usec 500000 gives 978307200000 + 500 ms.
        return QDateTime::fromMSecsSinceEpoch((kPlistEpochOffset + sec) * 1000 + usec / 1000,
                                              Qt::UTC);
    }
    default:
        return QVariant();
    }
}

plist_t fromVariant(const QVariant& value) {
    switch (value.metaType().id()) {
    case QMetaType::QVariantMap: {
        plist_t dict = plist_new_dict();
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            if (plist_t child = fromVariant(it.value()))
                plist_dict_set_item(dict, it.key().toUtf8().constData(), child);
        return dict;
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        plist_t array = plist_new_array();
        for (const QVariant& item : value.toList())
            if (plist_t child = fromVariant(item))
                plist_array_append_item(array, child);
        return array;
    }
    case QMetaType::QString:
        return plist_new_string(value.toString().toUtf8().constData());
    case QMetaType::Bool:
        return plist_new_bool(value.toBool());
    case QMetaType::Double:
    case QMetaType::Float:
        return plist_new_real(value.toDouble());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        // Every integer type is written as an unsigned plist integer built from its 64-bit signed
        // value.
        return plist_new_uint(uint64_t(value.toLongLong()));
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return plist_new_data(bytes.constData(), uint64_t(bytes.size()));
    }
    case QMetaType::QDateTime: {
        // The reverse of the read: 978307200500 ms since 1970 gives 500 ms after the plist epoch,
        // so sec 0 and usec 500000.
        const qint64 ms = value.toDateTime().toMSecsSinceEpoch() - kPlistEpochOffset * 1000;
        return plist_new_date(int32_t(ms / 1000), int32_t((ms % 1000) * 1000));
    }
    default:
        // Unsupported types give no node, which toXml turns into an empty result.
        return nullptr;
    }
}

// The deepest nesting of <array> and <dict> in the text, counted before any
// parser recurses into it. Tags that only look like these (inside comments)
// count as well, which errs on the side of refusing.
int nestingDepth(const QByteArray& xml) {
    int depth = 0;
    int deepest = 0;
    const auto tagAt = [&](qsizetype at, const char* name) {
        const qsizetype length = qsizetype(qstrlen(name));
        // The name must be followed by a character that ends it, so "<arrayx>" does not count; a
        // name at the very end of the text does not count either.
        if (xml.mid(at, length) != name || at + length >= xml.size())
            return false;
        const char next = xml.at(at + length);
        return next == '>' || next == '/' || next == ' ' || next == '\t' || next == '\n' ||
               next == '\r';
    };
    // For "<dict><array><dict/></array></dict>" depth goes 1, 2, stays 2 for the self-closing
    // dict, then 1 and 0, so the result is 2.
    for (qsizetype at = xml.indexOf('<'); at >= 0; at = xml.indexOf('<', at + 1)) {
        if (tagAt(at + 1, "array") || tagAt(at + 1, "dict")) {
            const qsizetype end = xml.indexOf('>', at);
            // An opening tag with no closing '>' stops the scan, keeping the depth seen so far.
            if (end < 0)
                break;
            if (xml.at(end - 1) != '/')
                deepest = std::max(deepest, ++depth);
        } else if (tagAt(at + 1, "/array") || tagAt(at + 1, "/dict")) {
            --depth;
        }
    }
    return deepest;
}

} // namespace

namespace Plist {

std::optional<QVariant> fromXml(const QByteArray& xml) {
    // Empty input and text nested deeper than kMaxDepth are refused before the parser sees them.
    if (xml.isEmpty() || nestingDepth(xml) > kMaxDepth)
        return std::nullopt;
    plist_t root = nullptr;
    plist_from_xml(xml.constData(), uint32_t(xml.size()), &root);
    // A null root means the parser did not accept the text.
    if (!root)
        return std::nullopt;
    // The tree is freed when this returns, after toVariant has copied everything out.
    NodePtr owner(root);
    return toVariant(root);
}

QByteArray toXml(const QVariant& value) {
    NodePtr root(fromVariant(value));
    if (!root)
        return {};
    char* xml = nullptr;
    uint32_t len = 0;
    plist_to_xml(root.get(), &xml, &len);
    QByteArray out(xml, qsizetype(len));
    free(xml);
    return out;
}

std::optional<QVariant> readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return fromXml(file.readAll());
}

bool writeFile(const QString& path, const QVariant& value) {
    const QByteArray xml = toXml(value);
    // An empty result means the value had no plist form, so nothing is written.
    if (xml.isEmpty())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A short write is abandoned so the file at path stays as it was.
    if (file.write(xml) != xml.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace Plist
