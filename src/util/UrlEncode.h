#pragma once

#include <QString>

// Percent-encoding of request addresses before they are sent.
//
// Every character whose code is 32 or less, 127 or above, and each of
//   " ` * < > # % { } | \ ^ [ ]
// becomes a percent sign and two upper-case hex digits per byte of its UTF-8
// form. Everything else stays as it is, in particular letters, digits and
// : , = & / ? ( ) + ; ' ! @ $ ~ - . _
// So a JSON value keeps its colons and commas while its braces, quotes, spaces
// and Chinese characters are escaped.

// Encodes one piece of text with the rules above.
QString urlEncodeText(const QString &text);

// Encodes one value of a query parameter: as urlEncodeText, and also & + = ; so
// that a keyword holding them stays one value and means itself. Ordinary text
// comes out as from urlEncodeText.
QString urlEncodeQueryValue(const QString &text);

// Encodes a whole address: "scheme://authority" is kept verbatim, the rest
// (path, query, fragment) is encoded with urlEncodeText. An address without
// "://" is encoded as a whole.
QString urlEncode(const QString &url);
