#pragma once

#include "export/VCardModel.h"

#include <QString>

// The text of one contact, BEGIN:VCARD to END:VCARD without a line end after it.
// prodId is the card's product id (no PRODID line when empty). Every line ends
// in CR LF; vCard 3.0 and 4.0 lines longer than 75 octets are folded.
QString vcardContactText(const TvContact &contact, const QString &prodId);
