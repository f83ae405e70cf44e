#pragma once

#include "collect/Refusal.h"

#include <QString>

// What the services' refusals have in common; each service reads its own
// answers in its folder (tencent/TencentRefusals.h, ...).

// A JSON service that gave no answer after the usual attempts (the network is
// down, the server failed): error says why, for the user.
Refusal unreachableRefusal(SourceId source, const QString &error);

// An answer came but cannot be read: cut off, not JSON, nested past reading,
// or larger than any answer of the service. why says which.
Refusal unreadableRefusal(SourceId source, const QString &why);

// The jqlite library was put into a page that has no jQuery of its own and
// still did not give the scripts their $j: the file is missing or broken.
Refusal scriptLibraryRefusal(SourceId source);

// "text（code）", the form every refusal reason takes.
QString reasonWithCode(const QString &text, const QString &code);
