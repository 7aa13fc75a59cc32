#include "SampleServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <csignal>
#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("quillory-sample-server");
    QCommandLineParser parser;
    parser.setApplicationDescription("Serves the sample content of Quillory over HTTP.");
    parser.addHelpOption();
    QCommandLineOption port("port", "Port to listen on (0 picks a free one).", "port", "8765");
    QCommandLineOption host("host", "Address to bind.", "host", "127.0.0.1");
    QCommandLineOption content("content", "Content folder to serve.", "dir");
    parser.addOptions({port, host, content});
    parser.process(app);

    SampleServer server(parser.value(content));
    const int bound = server.start(parser.value(port).toInt(), parser.value(host).toStdString());
    if (bound < 0) {
        std::fprintf(stderr, "quillory-sample-server: cannot listen on %s:%s\n",
                     qPrintable(parser.value(host)), qPrintable(parser.value(port)));
        return 1;
    }
    std::printf("quillory-sample-server listening on http://%s:%d serving %s\n",
                qPrintable(parser.value(host)), bound, qPrintable(server.contentDir()));
    std::fflush(stdout);
    std::signal(SIGINT, [](int) { QCoreApplication::quit(); });
    std::signal(SIGTERM, [](int) { QCoreApplication::quit(); });
    return QCoreApplication::exec();
}
