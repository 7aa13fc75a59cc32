#include "app/ScreenModules.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <cstdio>
#include <cstdlib>

namespace {

// Beside the executable in the build tree, in ../lib/quillory once installed.
QString modulePath(const QString& name) {
    const QDir bin(QCoreApplication::applicationDirPath());
    const QString file = "libquillory-" + name + ".so";
    for (const QString& path : {bin.filePath(file), bin.filePath("../lib/quillory/" + file)})
        if (QFile::exists(path))
            return QDir::cleanPath(path);
    return bin.filePath("../lib/quillory/" + file);
}

template <typename Module> Module* load(const QString& name, const char* entry) {
    // Kept for the run: the screens it made live on.
    auto* library = new QLibrary(modulePath(name));
    // Every symbol now: one missing from the executable fails here, with its name.
    library->setLoadHints(QLibrary::ResolveAllSymbolsHint);
    using Entry = Module* (*)();
    const auto resolve = reinterpret_cast<Entry>(library->resolve(entry));
    Module* module = resolve ? resolve() : nullptr;
    if (!module) {
        std::fprintf(stderr, "quillory: cannot load %s: %s\n", qPrintable(library->fileName()),
                     qPrintable(library->errorString()));
        std::exit(1);
    }
    return module;
}

MediaModule* g_media = nullptr;
ReaderModule* g_reader = nullptr;

} // namespace

MediaModule& ScreenModules::media() {
    if (!g_media)
        g_media = load<MediaModule>("media", "quillory_media_module");
    return *g_media;
}

ReaderModule& ScreenModules::reader() {
    if (!g_reader)
        g_reader = load<ReaderModule>("reader", "quillory_reader_module");
    return *g_reader;
}
