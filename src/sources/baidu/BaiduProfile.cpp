#include "sources/baidu/BaiduProfile.h"

#include "sources/SourceProfile.h"
#include "sources/baidu/TOBJBaidu.h"

const SourceProfile &baiduProfile() {
    static const WebPageProfile<TOBJBaidu> profile(SourceId::Baidu, "BaiduRadioBtn", 1000, "baidu", "/");
    return profile;
}
