/*
 * Checks that every SVG in the resources images folder is a plain square icon: only basic shape
 * elements, no links, styles, event handlers or url() references, a square view box of 24 to 44
 * units, and a 48-pixel render that is partly but not wholly painted. It then checks lookup
 * through Images: each drawing's name maps to its file and loads as an icon, the names the screens
 * ask for resolve, and a name given with an extension falls back to other files by the rules
 * traced on a temporary resources folder.
 */
#include "platform/Images.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

QDir imagesFolder() {
    // The macro must expand to a string literal, since QStringLiteral only accepts one.
    return QDir(QStringLiteral(QUILLORY_RESOURCES_DIR) + "/images");
}

QStringList drawings() {
    // Sorted by name, so failures are reported in a stable order.
    return imagesFolder().entryList({"*.svg"}, QDir::Files, QDir::Name);
}

// What a drawing may hold: plain shapes only, nothing that loads, runs or
// depends on fonts of the machine.
QString firstForbiddenPart(const QString& path) {
    // An allow-list: any element whose name is not here is reported, whatever it is.
    static const QStringList shapes{"svg",  "g",        "path",    "rect",   "circle",
                                    "line", "polyline", "polygon", "ellipse"};
    QFile file(path);
    // An unopenable file is reported as a reason, so the test fails instead of passing with
    // nothing read.
    if (!file.open(QIODevice::ReadOnly))
        return "unreadable";
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (!shapes.contains(xml.name().toString()))
            return "element " + xml.name().toString();
        for (const QXmlStreamAttribute& attribute : xml.attributes()) {
            const QString name = attribute.qualifiedName().toString();
            // Catches href and prefixed forms such as xlink:href, inline style, on* handlers, and
            // any value referring to url(), for example a gradient fill.
            if (name.contains("href") || name == "style" || name.startsWith("on") ||
                attribute.value().contains(QLatin1String("url(")))
                return "attribute " + name;
        }
    }
    // An empty string means nothing was rejected; a parse error is returned as its own reason, so
    // a malformed file cannot pass because the loop ended early.
    return xml.hasError() ? "xml: " + xml.errorString() : QString();
}

// Visible pixels of a drawing rendered `size` square on a transparent image.
int visiblePixels(QSvgRenderer& renderer, int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // The image starts fully transparent, so any pixel with alpha above zero was painted by the
    // drawing.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    // The painter is ended before pixels are read, so the render is complete.
    painter.end();
    int visible = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            visible += qAlpha(image.pixel(x, y)) > 0;
    return visible;
}

} // namespace

TEST(ImagesRender, EveryDrawingIsAPlainSquareIconThatRenders) {
    const QStringList files = drawings();
    ASSERT_FALSE(files.isEmpty());
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        const QString path = imagesFolder().filePath(file);
        // Compared as std::string so gtest prints the offending part.
        EXPECT_EQ(firstForbiddenPart(path).toStdString(), "");
        QSvgRenderer renderer(path);
        ASSERT_TRUE(renderer.isValid());
        const QRectF box = renderer.viewBoxF();
        EXPECT_EQ(box.width(), box.height());
        EXPECT_GE(box.width(), 24);
        EXPECT_LE(box.width(), 44);
        // Something shows, and the background stays transparent.
        const int visible = visiblePixels(renderer, 48);
        // 48 × 48 = 2304 pixels; more than 2304 / 20 = 115 must be painted, and fewer than 2304,
        // so some background stays transparent.
        EXPECT_GT(visible, 48 * 48 / 20);
        EXPECT_LT(visible, 48 * 48);

        // Drops ".svg", so "tick.svg" is looked up as "tick".
        const QString name = file.chopped(4);
        EXPECT_EQ(Images::filePath(name), path);
        EXPECT_FALSE(Images::icon(name).pixmap(36, 36).isNull());
    }
}

TEST(ImagesRender, TheImagesTheScreensAskForExist) {
    // Tab bar items, navigation buttons while a job runs, and the status
    // badges of the list rows (asked for with their ".png").
    for (const char* name : {"favorite", "vocabulary", "setting", "BackWhite", "stopDownload",
                             "stopRefresh", "action", "downloadFile2.png", "tick.png", "cross.png",
                             "wait_add.png", "videoIcon.png", "small.png"})
        EXPECT_FALSE(Images::icon(name).isNull()) << name;
}

TEST(ImagesRender, ANameWithItsExtensionFallsBackToTheOtherForms) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("images"));
    // Empty files are enough, since only their names are looked up.
    for (const char* file : {"tick.svg", "cross.png", "cross.svg", "wait@2x.png", "note.png.png"}) {
        QFile f(dir.filePath(QString("images/") + file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The real path is restored at the end so other tests resolve against the real folder.
    const QString saved = Images::resourcesPath();
    Images::setResourcesPath(dir.path());
    struct Case {
        const char* name;
        const char* file; // empty: no image
    };
    // "tick.png" finds tick.svg, "cross.png" prefers the exact png, "wait.png" finds the @2x file,
    // and "note.png" does not match "note.png.png". An unknown extension, a path leaving the
    // folder and a bare ".png" all resolve to nothing.
    const Case cases[] = {
        {"tick.png", "tick.svg"},   {"tick", "tick.svg"},        {"cross.png", "cross.png"},
        {"cross.svg", "cross.svg"}, {"wait.png", "wait@2x.png"}, {"note.png", ""},
        {"tick.jpg", ""},           {"../tick.png", ""},         {".png", ""},
    };
    for (const Case& c : cases) {
        const QString expected =
            *c.file ? QDir(dir.path()).filePath(QString("images/") + c.file) : QString();
        EXPECT_EQ(Images::filePath(c.name), expected) << c.name;
    }
    Images::setResourcesPath(saved);
}
