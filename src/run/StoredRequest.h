#pragma once

#include "run/RunRequest.h"
#include "store/RunRecord.h"

// A request's saved form, kept beside its work list so that a run ended by a
// stop, a refusal or a crash can be taken up as it was.
RunParameters storedForm(const RunRequest &request, int searchTotal);
// The stored run as a request; keys and pauses come from the request the user
// gave now, as the keys are never stored, and keys given for whichever source
// the run has (--key) go to the stored source. Nothing when the stored source
// is unknown.
std::optional<RunRequest> requestFromStored(const RunParameters &stored, const RunRequest &now,
                                            const QStringList &keysForRunSource = {});
