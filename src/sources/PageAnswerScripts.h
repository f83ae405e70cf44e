#pragma once

#include <QString>

// A page answers a search by changing its result area, a moment or seconds
// after the submit, with or without a loading text in between. These scripts
// let a page driver tell the answer from the page before it: before a search
// is sent or a page turned the area is marked as asked, and it counts as
// answered once it holds text that was not there when asked (or elements the
// page put there since) and is not the loading text. An area that stays empty
// or unchanged is no answer at all, never "no results": such a search is the
// run's stall watch's.

// Marks the area (a CSS selector) as asked; run just before the click.
QString markAskedScript(const QString &areaSelector);

// A JavaScript expression, true once the area holds the answer to the last
// ask; on a page where nothing was asked yet, true once the area holds text.
QString answeredExpression(const QString &areaSelector, const QString &loadingText = QString());

// Marks the area as asked and runs ask, a JavaScript statement that sends the
// search or turns the page (a click). The ask is kept in the page, so that
// askAgainScript can repeat it. element, when given, is an expression for the
// element ask works with (as `el`), taken now: a later script cannot change it.
QString askScript(const QString &areaSelector, const QString &ask, const QString &element = QString());

// The same for a page whose results sit in no container we know: the answer
// is the result items themselves (itemsSelector). The page has answered once
// it shows at least one item and an item is new or the items' text changed
// since the ask. A page that shows no item is no answer, never "no results".
QString markItemsAskedScript(const QString &itemsSelector);
QString itemsAnsweredExpression(const QString &itemsSelector);
QString askItemsScript(const QString &itemsSelector, const QString &ask, const QString &element = QString());

// Repeats the page's last ask, after the page's request for it failed.
QString askAgainScript();
