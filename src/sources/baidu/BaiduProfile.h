#pragma once

class SourceProfile;

// Baidu Maps (百度地图, 数据源C): its web page and the captured search requests, district by district.
const SourceProfile &baiduProfile();
