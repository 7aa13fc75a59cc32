/*
 * Asks fontconfig which installed family it would draw for a family name, weight and slant. It
 * also finds which of three generic families the configuration's substitution rules attach to that
 * name. Both paths build a pattern with familyPattern and run pattern substitution on the current
 * configuration, which the null config argument selects. match then adds defaults and asks for the
 * best font, while genericOf only scans the family list that substitution produced.
 */
#include "platform/FontMatch.h"

#include <fontconfig/fontconfig.h>
#include <memory>

namespace {

struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

// The first generic met in the substituted family list wins, not the first in this array.
const char* const kGenerics[] = {"serif", "sans-serif", "monospace"};

Pattern familyPattern(const QString& family) {
    Pattern pattern(FcPatternCreate());
    if (pattern && !family.isEmpty())
        FcPatternAddString(pattern.get(), FC_FAMILY,
                           reinterpret_cast<const FcChar8*>(family.toUtf8().constData()));
    return pattern;
}

// The first generic family among those the configuration adds to `family`.
QString substitutedGeneric(const QString& family) {
    Pattern pattern = familyPattern(family);
    if (!pattern || !FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern))
        return QString();
    FcChar8* value = nullptr;
    // Substitution appends aliases to the family list in preference order; the index walks it
    // until no value is left.
    for (int i = 0; FcPatternGetString(pattern.get(), FC_FAMILY, i, &value) == FcResultMatch; ++i) {
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(value));
        for (const char* generic : kGenerics)
            if (name == QLatin1String(generic))
                return name;
    }
    return QString();
}

} // namespace

QString FontMatch::genericOf(const QString& family) {
    const QString generic = substitutedGeneric(family);
    return generic.isEmpty() ? QStringLiteral("sans-serif") : generic;
}

FontFace FontMatch::match(const QString& family, bool bold, bool italic,
                          const QString& genericHint) {
    FontFace face;
    face.bold = bold;
    face.italic = italic;
    // face already holds fallback values, so any fontconfig failure below still returns a family
    // and a kind.
    face.generic = genericHint.isEmpty() ? genericOf(family) : genericHint;
    face.family = family.isEmpty() ? face.generic : family;

    Pattern pattern = familyPattern(family);
    if (!pattern)
        return face;
    // A kind the configuration does not know for the family goes right after
    // it, so that the family falls to the preferred face of that kind; else
    // the configuration's own aliases decide (Courier a Courier-like face).
    if (!genericHint.isEmpty())
        FcPatternAddString(pattern.get(), FC_FAMILY,
                           reinterpret_cast<const FcChar8*>(genericHint.toUtf8().constData()));
    // Weight and slant go in before substitution, so configuration rules that depend on style see
    // them.
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    if (!FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern))
        return face;
    // Fills in the values still missing from the pattern that FcFontMatch needs to score
    // candidates.
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    Pattern matched(FcFontMatch(nullptr, pattern.get(), &result));
    FcChar8* name = nullptr;
    if (matched && result == FcResultMatch &&
        FcPatternGetString(matched.get(), FC_FAMILY, 0, &name) == FcResultMatch && name)
        face.family = QString::fromUtf8(reinterpret_cast<const char*>(name));
    return face;
}
