#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// The playlists a station address may answer with: .pls ("FileN="), .m3u
// (one address a line), .asx (<ref href>) and the ASF reference file
// ("[Reference]", "RefN="). Entries are the stream addresses it names, in
// order, resolved against the playlist's own address; only http, https and
// mms addresses are kept. Plain functions; any thread.
class RadioPlaylist {
public:
    // Bodies above this size are not playlists (and are not read further).
    static constexpr qint64 kMaxBytes = 64 * 1024;

    // Whether the address or the content type names a playlist.
    static bool looksLikePlaylist(const QString& url, const QString& mimeType);
    // The entries, or nothing when the text names no stream at all.
    static std::optional<QStringList> parse(const QByteArray& body, const QString& baseUrl);
    // An ASF reference file: its streams are ASF, to be played over MMS.
    static bool isAsfReference(const QByteArray& body);
    static bool isMmsAddress(const QString& url);
};
