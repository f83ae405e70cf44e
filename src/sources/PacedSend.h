#pragma once

#include <QString>
#include <optional>

class KeyPacer;
class KeyRotation;
class QTimer;
class RefusalPause;

// The key to send the next request with now. Nothing when no key may send yet
// (next is set for when one may, or for the end of the source's pause), or
// when no key is left today (the run is then stopped).
std::optional<QString> keyForNextRequest(const RefusalPause &pause, const KeyPacer &pacer, KeyRotation &keys,
                                         QTimer &next);
