#pragma once

#include "collect/PageCheck.h"
#include "collect/Refusal.h"

// What a loaded page of a web-page source means for the run.
struct PageVerdict {
    enum class Kind {
        Usable,       // an answer of the service's: a pause in a row ends
        Unknown,      // nothing to go by (no status); the run goes on as it is
        Verification, // a verification check: the run waits for the user
        Pause,        // too frequent, no server, a server error: wait, then start the search again
        Stop,         // refused, or a changed page: the run stops
    };
    Kind kind = Kind::Unknown;
    Refusal refusal{SourceId::Amap, RefusalKind::Refused, QString(), QString()};
};

// Sorts a checked page: a verification page, "too frequent" (HTTP 429), no
// server reached or a server error (5xx) to wait out, a refusal (401, 403) or
// a page without the elements the source's scripts need to stop at.
PageVerdict judgePage(SourceId source, const PageCheck &check);
