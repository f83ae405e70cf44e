#pragma once

// The request headers and limits every JSON source sends with. The header
// values are what the map services have always been answered with; changing
// them can change what the services return.
namespace HttpProfile {

inline constexpr char accept[] =
    "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, */*";
inline constexpr char acceptLanguage[] = "zh-cn";
// Sent although a GET carries no body.
inline constexpr char contentType[] = "application/x-www-form-urlencoded";
inline constexpr char userAgent[] =
    "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1; Maxthon; .NET CLR 1.1.4322)";

// Longest stretch without any bytes moving before a request is given up.
inline constexpr int transferTimeoutMs = 10000;
// Longest one request may take in all, however its bytes trickle in: the
// answers here come within a few seconds.
inline constexpr int deadlineMs = 30000;
// Largest answer taken: a page of 300 detailed Tianditu points is about
// 300 KB, the largest answer of any source here; a bigger one is no answer of
// theirs, and is not held in memory.
inline constexpr qint64 maxAnswerBytes = 4 * 1024 * 1024;
// Every caller tries a request at most this often.
inline constexpr int attempts = 2;
// Whether a failed request is worth its second attempt at once. A 4xx answer
// is the server's word on this request: asking again gets the same answer and
// counts against a quota.
inline bool secondAttemptMayHelp(int httpStatus) {
    return !(httpStatus >= 400 && httpStatus < 500);
}

} // namespace HttpProfile
