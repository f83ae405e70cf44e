#pragma once

#include "sources/FetchDataThread.h"

// How the fetch workers of each JSON source read their service.

// Baidu: a captured first-page request is fetched once; any other captured
// request is paged through (pages 0 to 80) until four pages in a row give the
// same first title. Coordinates are converted to longitude and latitude.
FetchRecipe baiduFetchRecipe();

// Tencent WebService: one page per worker; an answer gives the service's total
// and, when the service said no, its status and message. The driver adds what
// it does with them (pageRead).
FetchRecipe tencentFetchRecipe();

// Baidu paging limits: the last page number asked for, and how many repeats of
// the same result end the paging.
inline constexpr int baiduLastPageNumber = 80;
inline constexpr int baiduRepeatsBeforeEnd = 3;
