#pragma once

#include <stdexcept>

// Raised for every failure of a store, whichever database holds it; the message
// names the failure.
class StoreException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;

    // Another connection holds a lock: trying again later may succeed.
    virtual bool isBusy() const { return false; }
    // The store could not be reached at all (a wrong address or password, a
    // missing database, a server that is down), as opposed to refusing a statement.
    virtual bool isUnreachable() const { return false; }
};
