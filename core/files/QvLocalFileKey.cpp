/*
 * Picks one process-wide key string: get() hands the environment value to choose(), which keeps it
 * only if isValid() accepts it.
 */
#include "core/files/QvLocalFileKey.h"

#include <cstdlib>

const char* const QvLocalFileKey::kDefault = "yhFFVojIV1S8JQ5p^iYNsdhD6G2i^@~fSbC0";

const std::string& QvLocalFileKey::get() {
    static const std::string key = choose(std::getenv(kEnvironmentVariable));
    return key;
}

std::string QvLocalFileKey::choose(const char* configured) {
    if (configured != nullptr) {
        std::string key(configured);
        if (isValid(key)) {
            return key;
        }
    }
    return kDefault;
}

bool QvLocalFileKey::isValid(const std::string& key) {
    if (key.size() != kLength) {
        return false;
    }
    for (char c : key) {
        // Accepts space to tilde; a byte above 0x7f fails whether char is signed (negative) or
        // unsigned (too large).
        if (c < 0x20 || c > 0x7e) {
            return false;
        }
    }
    return true;
}
