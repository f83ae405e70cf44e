#include "MapSimulator.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

// Prints the port on the first line of stdout (flushed at once, so a parent
// process can read it) and serves until it is killed.
int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.contains(QLatin1String("--help")) || arguments.contains(QLatin1String("-h"))) {
        std::fputs(qPrintable(SimSettings::usage()), stdout);
        return 0;
    }
    SimSettings settings;
    const QString error = settings.parseArguments(arguments);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "quorvant-mapsim: %s\n%s", qPrintable(error), qPrintable(SimSettings::usage()));
        return 2;
    }
    MapSimulator simulator(settings);
    const int port = simulator.bind();
    if (port < 0) {
        std::fprintf(stderr,
                     "quorvant-mapsim: cannot listen on 127.0.0.1:%d or cannot load the certificate\n",
                     settings.port);
        return 1;
    }
    std::printf("%d\n", port);
    std::fflush(stdout);
    simulator.serve();
    return 0;
}
