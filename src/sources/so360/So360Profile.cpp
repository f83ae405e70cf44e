#include "sources/so360/So360Profile.h"

#include "sources/SourceProfile.h"
#include "sources/so360/TOBJ360.h"

const SourceProfile &so360Profile() {
    static const WebPageProfile<TOBJ360> profile(SourceId::So360, "RadioBtn360", 1800, "so360", "/old");
    return profile;
}
