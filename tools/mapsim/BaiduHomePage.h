#pragma once

#include <QByteArray>

// The HTML of the simulated Baidu Maps home page.
QByteArray baiduHomePage();
