#pragma once

#include <QString>

class QSettings;

// app/app.ini is a hand-editable file whose sections and keys count without
// regard to case ("[a]" is "[A]", "quchongtype" is "quchongType"), as the
// program's users know it from Windows. QSettings compares with case on most
// systems; these helpers find the spelling the file uses.

// "section/key" as the file spells it when it holds that key in any case;
// otherwise the given spelling, e.g. for a new key.
QString iniKeyAsSpelled(const QSettings &ini, const QString &sectionAndKey);

// The value of "section/key" (found without regard to case) as plain text.
// Qt reads an unquoted comma in an INI value as a list separator; the text
// keeps its commas.
QString iniText(const QSettings &ini, const QString &sectionAndKey);
