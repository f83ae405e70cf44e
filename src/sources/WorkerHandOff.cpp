#include "sources/WorkerHandOff.h"

#include "collect/RunContext.h"
#include "collect/RunState.h"
#include "util/HappensBefore.h"

#include <QCoreApplication>

void handOverBlocking(WorkerHandOff &handOff, const std::function<void(RunContext &)> &deliver) {
    invokeBlocking(QCoreApplication::instance(), &deliver, [&handOff, &deliver] {
        RunContext *run = handOff.run;
        if (!run || !run->state().runActive)
            return;
        // An answer taken in is progress, with listings or without.
        run->searchProgressed();
        run->guarded([&] { deliver(*run); });
    });
}
