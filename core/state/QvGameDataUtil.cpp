#include "state/QvGameDataUtil.h"

std::string QvGameDataUtil::getCurPlatformBillingCode() {
    return "cn_brx";
}
