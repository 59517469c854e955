#pragma once

// A reference-counted buffer of bytes, typically a whole file. An empty
// buffer stands for "nothing read".

#include "engine/base/EngObject.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace eng {

class Data : public Object {
public:
    Data() = default;
    explicit Data(std::vector<unsigned char> bytes) : _bytes(std::move(bytes)) {}

    // Autoreleased.
    static Data* create() { return static_cast<Data*>((new Data())->autorelease()); }
    static Data* create(std::vector<unsigned char> bytes) {
        return static_cast<Data*>((new Data(std::move(bytes)))->autorelease());
    }

    // Null when empty.
    const unsigned char* getBytes() const { return _bytes.empty() ? nullptr : _bytes.data(); }
    size_t getSize() const { return _bytes.size(); }
    bool isNull() const { return _bytes.empty(); }

    const std::vector<unsigned char>& bytes() const { return _bytes; }
    void setBytes(std::vector<unsigned char> bytes) { _bytes = std::move(bytes); }
    std::string toString() const { return std::string(_bytes.begin(), _bytes.end()); }

private:
    std::vector<unsigned char> _bytes;
};

}  // namespace eng
