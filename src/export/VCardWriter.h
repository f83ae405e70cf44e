#pragma once

#include "export/VCardModel.h"

#include <QString>

// The text of one contact, BEGIN:VCARD to END:VCARD without a line end after it.
// prodId is the card's product id (no PRODID line when empty). Lines end in LF;
// the photo lines end in CR LF.
QString vcardContactText(const TvContact &contact, const QString &prodId);
