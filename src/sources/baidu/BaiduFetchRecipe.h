#pragma once

#include "sources/FetchDataThread.h"

// How the Baidu fetch worker reads its service: a captured first-page request is
// fetched once; any other captured request is paged through (pages 0 to 80)
// until four pages in a row give the same first title. Coordinates are
// converted to longitude and latitude.
FetchRecipe baiduFetchRecipe();

// Baidu paging limits: the last page number asked for, and how many repeats of
// the same result end the paging.
inline constexpr int baiduLastPageNumber = 80;
inline constexpr int baiduRepeatsBeforeEnd = 3;
