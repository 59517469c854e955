/*
 * Answers the billing code with one constant, whatever the platform.
 */
#include "QvGameDataUtil.h"

std::string QvGameDataUtil::getCurPlatformBillingCode() {
    return "cn_brx";
}
