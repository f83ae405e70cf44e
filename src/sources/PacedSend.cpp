#include "sources/PacedSend.h"

#include "sources/KeyPacer.h"
#include "sources/KeyRotation.h"
#include "sources/RefusalPause.h"

#include <QTimer>

std::optional<QString> keyForNextRequest(const RefusalPause &pause, const KeyPacer &pacer, KeyRotation &keys,
                                         QTimer &next) {
    if (pause.active()) {
        next.start(int(pause.remainingMs()) + 1);
        return std::nullopt;
    }
    const std::optional<KeyPacer::Slot> slot = pacer.nextSlot(keys.usable());
    if (!slot) {
        keys.stopWithoutKeys();
        return std::nullopt;
    }
    if (slot->waitMs > 0) {
        next.start(int(slot->waitMs));
        return std::nullopt;
    }
    return slot->key;
}
