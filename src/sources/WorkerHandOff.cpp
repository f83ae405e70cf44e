#include "sources/WorkerHandOff.h"

#include "collect/RunController.h"
#include "util/HappensBefore.h"

#include <QCoreApplication>

void handOverBlocking(WorkerHandOff &handOff, const std::function<void(RunController &)> &deliver) {
    invokeBlocking(QCoreApplication::instance(), &deliver, [&handOff, &deliver] {
        RunController *run = handOff.run;
        if (!run || !run->state().runActive)
            return;
        run->guarded([&] { deliver(*run); });
    });
}
