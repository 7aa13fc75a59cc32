/*
 * Command-line entry point. It reads --content, --out and the optional --dictionaries, loads the
 * sample content and runs MediaMaker once. It exits with 0 when every file was made and 1
 * otherwise.
 */
#include "MediaMaker.h"
#include "SampleContent.h"

#include <QCommandLineParser>
#include <QCoreApplication>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("quillory-sample-media");
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Makes the recordings, pictures, videos and archives of the "
        "Quillory sample content (needs ffmpeg; espeak-ng for speech).");
    parser.addHelpOption();
    QCommandLineOption content("content", "Content folder to read.", "dir");
    QCommandLineOption output("out", "Folder to write the media into.", "dir");
    QCommandLineOption dictionaries("dictionaries",
                                    "Folder of the built dictionaries for the archives.", "dir");
    parser.addOptions({content, output, dictionaries});
    parser.process(app);
    // showHelp prints the usage and ends the process with code 2, so the code below never runs
    // without both folders.
    if (!parser.isSet(content) || !parser.isSet(output)) {
        parser.showHelp(2);
    }
    const SampleContent sample(parser.value(content));
    MediaMaker maker(sample, parser.value(output));
    // An unset option gives an empty string, which makes the maker skip the built dictionaries.
    maker.setDictionaryDir(parser.value(dictionaries));
    return maker.makeAll() ? 0 : 1;
}
