#pragma once

#include <QString>

// Checks on the values of a listing as a source hands it in, before intake
// keeps it.

// The phone text without the words a service writes beside the numbers
// ("17782449046(微信同号)", "手机：138…"): a bracketed note with Chinese in it
// goes whole, any other Chinese character becomes a blank. The numbers and
// their separators stay as they were.
QString phoneWithoutNotes(const QString &phoneText);

// Whether a phone text holds any digit at all; "暂无" or "无" do not.
bool holdsPhoneNumber(const QString &phoneText);

// Longitude and latitude as the store keeps them: both empty unless both are
// decimal numbers in range (longitude -180..180, latitude -90..90).
struct CheckedCoordinates {
    QString x;
    QString y;
    bool cleared = false; // coordinates were given and are not usable
};
CheckedCoordinates checkedCoordinates(const QString &x, const QString &y);
