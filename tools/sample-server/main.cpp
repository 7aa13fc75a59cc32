/*
 * Parses the port, address, content and media options, starts a SampleServer on them and runs the
 * event loop until SIGINT or SIGTERM quits it.
 */
#include "SampleServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <csignal>
#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("quillory-sample-server");
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Serves the sample content of Quillory over HTTP: lists under /quillory "
        "(channels.php, search.php, stations.php, feeds.php), services "
        "(registerDevice.php, queryTranslation.php), recordings, pictures and archives.");
    parser.addHelpOption();
    QCommandLineOption port("port", "Port to listen on, 8765 by default (0 picks a free one).",
                            "port", "8765");
    QCommandLineOption host("host", "Address to bind, 127.0.0.1 by default.", "host", "127.0.0.1");
    QCommandLineOption content(
        "content", "Content folder to serve (default: the one beside the sources).", "dir");
    QCommandLineOption media("media",
                             "Folder of the recordings, pictures and archives made at build time "
                             "(default: the build's).",
                             "dir");
    parser.addOptions({port, host, content, media});
    parser.process(app);

    bool portIsNumber = false;
    const int portNumber = parser.value(port).toInt(&portIsNumber);
    // Exit code 2 means a bad port and 1 means the server could not bind; port 0 is accepted and
    // lets the system choose.
    if (!portIsNumber || portNumber < 0 || portNumber > 65535) {
        std::fprintf(stderr, "quillory-sample-server: invalid port %s\n",
                     qPrintable(parser.value(port)));
        return 2;
    }
    // Without --content or --media these values are empty strings, which are passed through as
    // they are.
    SampleServer server(parser.value(content), parser.value(media));
    const int bound = server.start(portNumber, parser.value(host).toStdString());
    if (bound < 0) {
        std::fprintf(stderr, "quillory-sample-server: cannot listen on %s:%d\n",
                     qPrintable(parser.value(host)), portNumber);
        return 1;
    }
    // Prints the port actually bound, which differs from the requested one when 0 was given.
    std::printf("quillory-sample-server listening on http://%s:%d serving %s and %s\n",
                qPrintable(parser.value(host)), bound, qPrintable(server.contentDir()),
                qPrintable(server.mediaDir()));
    // Flushed so that a process reading stdout through a pipe sees the line at once, while exec
    // blocks.
    std::fflush(stdout);
    // Captureless lambdas convert to the plain function pointers that signal() requires.
    std::signal(SIGINT, [](int) { QCoreApplication::quit(); });
    std::signal(SIGTERM, [](int) { QCoreApplication::quit(); });
    return QCoreApplication::exec();
}
