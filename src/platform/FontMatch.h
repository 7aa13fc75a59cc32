#pragma once

#include <QString>

// The face the desktop's font configuration (fontconfig) draws for a family
// name: the installed family it matches, and the generic family ("serif",
// "sans-serif" or "monospace") that stands for it where that face is not
// used. A family that is not installed matches a face of its kind, as the
// configuration's aliases say (Verdana a sans-serif face, Courier a
// monospace one); `genericHint`, when given, names the kind of a family the
// configuration does not know.
struct FontFace {
    QString family;
    QString generic;
    bool bold = false;
    bool italic = false;

    bool operator==(const FontFace&) const = default;
};

class FontMatch {
public:
    // Never empty: without a font configuration the family and kind asked for
    // (or "sans-serif") are handed back as they are.
    static FontFace match(const QString& family, bool bold = false, bool italic = false,
                          const QString& genericHint = QString());
    // The generic family of `family` by the configuration's aliases;
    // "sans-serif" for a family the configuration does not know.
    static QString genericOf(const QString& family);
};
