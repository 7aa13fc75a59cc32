#pragma once

#include "platform/FontMatch.h"

#include <QFont>
#include <QString>

// The face of a "general"/"font" setting, the same for the article page and
// for the previews of the settings lists. The stored names are those of
// another system's fonts ("Verdana", "Noteworthy-Bold"): each becomes the
// face this desktop matches for it, of the same kind, so that every choice
// shows and looks like what it names.
class ArticleFont {
public:
    // A name may end in a style ("-Bold", "-Italic", "-BoldItalic").
    static FontFace faceFor(const QString& option);
    // "font-family:"<face>", <generic>;" and the weight and slant of a styled face.
    static QString cssDeclarations(const FontFace& face);
    // The face at `pixelSize` (none: the default size), for a widget.
    static QFont font(const FontFace& face, int pixelSize = 0);
};
