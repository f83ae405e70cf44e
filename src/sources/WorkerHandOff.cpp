#include "sources/WorkerHandOff.h"

#include "collect/RunController.h"

#include <QCoreApplication>

void handOverBlocking(WorkerHandOff &handOff, const std::function<void(RunController &)> &deliver) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&handOff, &deliver] {
            RunController *run = handOff.run;
            if (!run || !run->state().runActive)
                return;
            run->guarded([&] { deliver(*run); });
        },
        Qt::BlockingQueuedConnection);
}
