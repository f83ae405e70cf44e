#pragma once

#include "sources/FetchDataThread.h"

// How the Tencent WebService fetch worker reads its service: one page per
// worker; an answer gives the service's total and, when the service said no,
// its status and message; its X-LIMIT header gives the key's allowance. The
// driver adds what it does with them (pageRead).
FetchRecipe tencentFetchRecipe();
