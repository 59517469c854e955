#include "core/text/QvTableUtil.h"

#include "core/QvSharedInstanceManager.h"
#include "core/state/QvGameData.h"
#include "logic/QvLogicTypes.h"
#include "logic/tables/QvTable.h"

#include <cmath>
#include <limits>

namespace {

const QvTable* tables() { return QvSharedInstanceManager::sharedInstance()->table; }

// The global row, or a row of zeros when the tables lack it.
const stGlobalTable& globalOrZero() {
    static const stGlobalTable zero;
    const stGlobalTable* row = QvTableUtil::getGlobal();
    return row ? *row : zero;
}

// Rounds a price up and converts it, saturating instead of overflowing.
int ceilToInt(float price) {
    double up = std::ceil(static_cast<double>(price));
    if (!(up > static_cast<double>(std::numeric_limits<int>::min()))) {
        return std::isnan(up) ? 0 : std::numeric_limits<int>::min();
    }
    if (up >= static_cast<double>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    return static_cast<int>(up);
}

// One band of a piecewise linear price: the anchor at the band's start plus
// the band's share of the price difference up to the next anchor.
float band(int offset, float width, float lowPrice, float highPrice) {
    float fraction = static_cast<float>(offset) / width;
    return lowPrice + fraction * (highPrice - lowPrice);
}

}  // namespace

std::string QvTableUtil::getString(const std::string& id) {
    QvSharedInstanceManager* registry = QvSharedInstanceManager::sharedInstance();
    if (registry->table == nullptr || registry->gameData == nullptr) {
        return id + "__";
    }
    return registry->table->getString(id, registry->gameData->getLanguage());
}

const stGlobalTable* QvTableUtil::getGlobal() {
    const QvTable* table = tables();
    return table ? table->getGlobal(0) : nullptr;
}

int QvTableUtil::getGemFromSec(int seconds) {
    if (seconds <= 0) {
        return 0;
    }
    const stGlobalTable& global = globalOrZero();
    const float m = static_cast<float>(global.gem_cost_1m);
    const float h = static_cast<float>(global.gem_cost_1h);
    const float d = static_cast<float>(global.gem_cost_1d);
    const float w = static_cast<float>(global.gem_cost_1w);

    // Product first, then the division, then the anchor.
    float price;
    if (seconds < 60) {
        price = static_cast<float>(seconds) * m / 60.0f;
    } else if (seconds == 60) {
        return global.gem_cost_1m;
    } else if (seconds < 3600) {
        price = static_cast<float>(seconds - 60) * (h - m) / 3540.0f + m;
    } else if (seconds == 3600) {
        return global.gem_cost_1h;
    } else if (seconds < 86400) {
        price = static_cast<float>(seconds - 3600) * (d - h) / 82800.0f + h;
    } else if (seconds == 86400) {
        return global.gem_cost_1d;
    } else {
        price = static_cast<float>(seconds - 86400) * (w - d) / 518400.0f + d;
    }
    return ceilToInt(price);
}

int QvTableUtil::getGemFromResource(int amount) {
    if (amount <= 0) {
        return 0;
    }
    const stGlobalTable& global = globalOrZero();
    const int g100i = global.gem_cost_100r;
    const float g100 = static_cast<float>(global.gem_cost_100r);
    const float g1000 = static_cast<float>(global.gem_cost_1000r);
    const float g10000 = static_cast<float>(global.gem_cost_10000r);
    const float g100000 = static_cast<float>(global.gem_cost_100000r);
    const float g1M = static_cast<float>(global.gem_cost_1000000r);
    const float g10M = static_cast<float>(global.gem_cost_10000000r);

    float price;
    if (amount <= 100) {
        price = static_cast<float>(amount * g100i) / 100.0f;
    } else if (amount <= 1000) {
        price = band(amount - 100, 900.0f, g100, g1000);
    } else if (amount <= 10000) {
        price = band(amount - 1000, 9000.0f, g1000, g10000);
    } else if (amount <= 100000) {
        price = band(amount - 10000, 90000.0f, g10000, g100000);
    } else if (amount <= 1000000) {
        price = band(amount - 100000, 900000.0f, g100000, g1M);
    } else {
        price = band(amount - 1000000, 9000000.0f, g1M, g10M);
    }
    return ceilToInt(price);
}

int QvTableUtil::getWinCrown(int ownCrown, int opponentCrown) {
    const stGlobalTable& global = globalOrZero();
    const float base = static_cast<float>(global.crown_diff_mod);
    const float plus = global.crown_diff_plus;

    // Both counts are crowns (a few thousand at most); widen before the
    // subtraction anyway so that no input overflows.
    int64_t wide = static_cast<int64_t>(opponentCrown) - static_cast<int64_t>(ownCrown);
    if (wide == 0) {
        return global.crown_diff_mod;
    }
    if (wide > 0) {
        int diff = wide > 100 ? 100 : static_cast<int>(wide);
        return ceilToInt(static_cast<float>(diff) / 3.0f * plus + base);
    }

    // Factors at 0, 20, 40, 60, 80 and 100 crowns below.
    const float factors[6] = {plus,
                              global.crown_diff_m20,
                              global.crown_diff_m40,
                              global.crown_diff_m60,
                              global.crown_diff_m80,
                              global.crown_diff_m100};
    float factor = factors[5];
    if (wide >= -100) {
        int diff = static_cast<int>(wide);
        for (int k = 1; k <= 5; ++k) {
            if (diff >= -20 * k && diff < -20 * (k - 1)) {
                float share = static_cast<float>(diff + 20 * k) / 20.0f;
                factor = factors[k] + share * (factors[k - 1] - factors[k]);
                break;
            }
        }
    }
    return ceilToInt(base * factor);
}

int16_t QvTableUtil::getClanCampBType() { return EBuildingType::CLAN_CAMP; }

int16_t QvTableUtil::getClanCampGID() {
    const QvTable* table = tables();
    const QvShopTableData::RowMap* shop = table ? table->getShopTable() : nullptr;
    if (shop == nullptr) {
        return 0;
    }
    for (const auto& entry : *shop) {
        const stShopTable& row = entry.second;
        if (row.gtype == 1 && row.btype == EBuildingType::CLAN_CAMP) {
            return row.gid;
        }
    }
    return 0;
}
