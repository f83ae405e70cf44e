#include "sources/sogou/SogouProfile.h"

#include "sources/SourceProfile.h"
#include "sources/sogou/TOBJSogou.h"

const SourceProfile &sogouProfile() {
    static const WebPageProfile<TOBJSogou> profile(SourceId::Sogou, "SogouRadioBtn", 1800, "sogou", "/");
    return profile;
}
