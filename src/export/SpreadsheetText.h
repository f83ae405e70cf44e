#pragma once

#include <QString>

// How spreadsheet programs read a text typed into a cell, or found in a CSV
// field: the cases where they would make something else of it.
namespace spreadsheet {

// True when the text would be taken for a formula: it starts with "=", "+",
// "-" or "@", or with a tab or carriage return that some programs drop before
// looking. A plain number or a pair of them ("-73.98,40.75") computes nothing
// and is left out.
bool startsFormula(const QString &text);

// True for a phone cell made only of digits, blanks and "+-()": a spreadsheet
// would turn it into a number (dropping a leading 0 and showing 1.38E+10), a
// date or a sum.
bool isPhoneDigits(const QString &text);

} // namespace spreadsheet
