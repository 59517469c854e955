/*
 * Stores small JSON objects as scrambled files and reads or changes them one key at a time. A
 * getter goes from the file through unscrambling and parsing to a member lookup, and copies the
 * result out only when its type fits. A setter loads the whole object or starts an empty one,
 * replaces one member, serialises everything and swaps the new file in for the old. Every change
 * therefore costs a full read and usually a full rewrite. The one piece of state kept between
 * calls here is the replaceable write function.
 */
#include "core/files/QvJSONFileUtil.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>

#include "core/files/QvLocalFileKey.h"
#include "engine/io/EngFileUtils.h"
#include "logic/QvJSONText.h"

namespace {

// Only the starting size of the text buffer; the buffer grows when a document needs more.
const size_t kWriterCapacity = 256;

long realWrite(int fd, const void* data, size_t size) { return static_cast<long>(::write(fd, data, size)); }

// Shared by every write in the process. It is never null, because the setter turns null into the
// real function, so the write loop calls it without a check.
QvJSONFileUtil::WriteFunction s_write = &realWrite;

// A value nested deeper than a read accepts is never written: it could not
// be read back, and writing it would recurse that deep.
bool serialise(const rapidjson::Value& value, std::string& out) {
    if (qvJSONValueNesting(value) > kMaxJSONNesting) {
        return false;
    }
    rapidjson::StringBuffer buffer(nullptr, kWriterCapacity);
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    if (!value.Accept(writer)) {
        return false;  // NaN or infinity: no JSON text for it
    }
    out.assign(buffer.GetString(), buffer.GetSize());
    return true;
}

// The type check has to come first, since RapidJSON's FindMember asserts on anything but an
// object. The key is wrapped with its length and not copied, so the lookup allocates nothing and a
// key with a NUL byte inside still matches whole. The result points into the given object.
const rapidjson::Value* findMember(const rapidjson::Value& object, const std::string& key) {
    if (!object.IsObject()) {
        return nullptr;
    }
    const auto it = object.FindMember(rapidjson::StringRef(key.data(), key.size()));
    return it == object.MemberEnd() ? nullptr : &it->value;
}

// The value under `key` in the scrambled file at `path`; null when the file
// does not read or holds no such member.
const rapidjson::Value* readMember(const std::string& path, const std::string& key, rapidjson::Document& document) {
    // The caller supplies the document because the returned pointer refers to memory the document
    // owns; it must stay alive as long as the value is used.
    if (!QvJSONFileUtil::readFile(path, document, true)) {
        return nullptr;
    }
    return findMember(document, key);
}

template <class T>
bool readScalar(const std::string& path, const std::string& key, T& out) {
    rapidjson::Document document;
    const rapidjson::Value* value = readMember(path, key, document);
    // Is<T> tests the range as well as the type: 2147483648 passes for unsigned but not for int,
    // and 1.0 passes for neither. On a refusal `out` has not been touched.
    if (value == nullptr || !value->Is<T>()) {
        return false;
    }
    out = value->Get<T>();
    return true;
}

// One array element as a list entry; false when it is of another type.
bool listEntry(const rapidjson::Value& element, int& out) {
    if (!element.IsInt()) {
        return false;
    }
    out = element.GetInt();
    return true;
}

bool listEntry(const rapidjson::Value& element, std::string& out) {
    if (!element.IsString()) {
        return false;
    }
    out.assign(element.GetString(), element.GetStringLength());
    return true;
}

template <class T>
bool readList(const std::string& path, const std::string& key, std::set<T>& out) {
    rapidjson::Document document;
    const rapidjson::Value* array = readMember(path, key, document);
    // This check comes before any insert, so a false result leaves the caller's set as it was.
    if (array == nullptr || !array->IsArray()) {
        return false;
    }
    for (const rapidjson::Value& element : array->GetArray()) {
        T entry;
        // Elements of another type are skipped without failing the call. Reading
        // [3,"4",1.5,-1,3,2147483648] into a set of int that already holds 100 gives -1, 3 and
        // 100: the last number is too large for int and the second 3 is a duplicate.
        if (listEntry(element, entry)) {
            out.insert(entry);
        }
    }
    return true;
}

// Writes every byte to a temporary file beside `path`, flushes it to the disk
// and only then puts it in place of `path`.
bool replaceFile(const std::string& path, const std::string& bytes) {
    const std::string temporary = path + ".tmp";
    // O_TRUNC discards what an interrupted write may have left under this name, and O_NOFOLLOW
    // makes the open fail if the name is a symbolic link. Mode 0600 lets only the owning user read
    // or write the file.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return false;
    }
    bool ok = true;
    size_t done = 0;
    // write() may take fewer bytes than offered, so the loop goes on from the first byte not yet
    // stored. If each call takes one byte, the text {"a":3} needs seven calls.
    while (done < bytes.size()) {
        const long n = s_write(fd, bytes.data() + done, bytes.size() - done);
        // A signal arrived before any byte was taken; the same range is offered again. An injected
        // write function must set errno too, since it is read here.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {  // an error, or no progress at all (a full disk)
            ok = false;
            break;
        }
        done += static_cast<size_t>(n);
    }
    // The data must be on the disk before the rename. Otherwise a crash could leave the final name
    // pointing at a file whose contents never arrived.
    if (ok && ::fsync(fd) != 0) {
        ok = false;
    }
    // Closing happens after a failure as well, so the descriptor does not leak, and close itself
    // can still report a write error.
    if (::close(fd) != 0) {
        ok = false;
    }
    // rename() replaces an existing target in one step, so a reader sees either the old file or
    // the new one. It works only within one file system, which is why the temporary file sits
    // beside the target.
    if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) {
        ok = false;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    // Make the new directory entry durable too; nothing to undo if this fails.
    const size_t slash = path.rfind('/');
    // The slash is kept in the folder name so that a file directly under the root gives "/" and
    // not an empty string.
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace

void QvJSONFileUtil::setWriteFunction(WriteFunction write) { s_write = write != nullptr ? write : &realWrite; }

std::string QvJSONFileUtil::_localPath(const std::string& name) {
    return eng::FileUtils::get()->getWritablePath() + name;
}

std::string QvJSONFileUtil::xor_func(const std::string& text) {
    const std::string& key = QvLocalFileKey::get();
    constexpr size_t length = QvLocalFileKey::kLength;
    std::string out(text);
    // Whole turns of the key first, then the rest: byte i meets key[i % length].
    const size_t whole = out.size() - out.size() % length;
    for (size_t i = 0; i < whole; i += length) {
        for (size_t k = 0; k < length; ++k) {
            out[i + k] = static_cast<char>(out[i + k] ^ key[k]);
        }
    }
    // `whole` is a multiple of the key length, so i - whole equals i % length for these last
    // bytes.
    for (size_t i = whole; i < out.size(); ++i) {
        out[i] = static_cast<char>(out[i] ^ key[i - whole]);
    }
    return out;
}

bool QvJSONFileUtil::readFile(const std::string& path, rapidjson::Document& document, bool scrambled) {
    eng::FileUtils* files = eng::FileUtils::get();
    // A file that is not there is an ordinary case here, so the alert is switched off for this
    // read. The flag belongs to the shared FileUtils object; it is put back before the early
    // return, so a failed read restores it too.
    const bool alerts = files->getMissingFileAlerts();
    files->setMissingFileAlerts(false);
    std::string text;
    const bool read = files->getContents(path, text);
    files->setMissingFileAlerts(alerts);
    if (!read) {
        return false;
    }
    return qvParseJSONText(scrambled ? xor_func(text) : text, document);
}

bool QvJSONFileUtil::writeFileToLocal(const std::string& name, const rapidjson::Document& document) {
    std::string text;
    // Serialising comes before any file is touched, so a document without valid text leaves the
    // disk alone.
    if (!serialise(document, text)) {
        return false;
    }
    return replaceFile(_localPath(name), xor_func(text));
}

// Deleting a file that does not exist gives false.
bool QvJSONFileUtil::deleteFile(const std::string& name) { return std::remove(_localPath(name).c_str()) == 0; }

bool QvJSONFileUtil::copy(const rapidjson::Value& value, rapidjson::Document& document) {
    std::string text;
    return serialise(value, text) && qvParseJSONText(text, document);
}

void QvJSONFileUtil::_readObjectOrNew(const std::string& name, rapidjson::Document& document) {
    // The second test catches files that parse but hold an array or a scalar at the root.
    // SetObject then drops whatever the document held, and the next write replaces that old
    // content for good.
    if (!readFile(_localPath(name), document, true) || !document.IsObject()) {
        document.SetObject();
    }
}

void QvJSONFileUtil::_setMember(rapidjson::Document& document, const std::string& key, rapidjson::Value& value) {
    // An existing member is overwritten where it stands, so the order of keys in the file stays
    // the same; a new key goes to the end. Both paths move `value`, leaving it null for the
    // caller. An array or copied string in it must come from this document's allocator, because
    // only the pointers are taken over.
    const auto it = document.FindMember(rapidjson::StringRef(key.data(), key.size()));
    if (it != document.MemberEnd()) {
        it->value = value;  // moves
        return;
    }
    // The key text is copied into the document, which therefore does not depend on the caller's
    // string.
    rapidjson::Value name(key.data(), static_cast<rapidjson::SizeType>(key.size()), document.GetAllocator());
    document.AddMember(name, value, document.GetAllocator());
}

bool QvJSONFileUtil::getIntFromLocalJSONFile(const std::string& name, const std::string& key, int& out) {
    return readScalar(_localPath(name), key, out);
}

bool QvJSONFileUtil::setIntToLocalJSONFile(const std::string& name, const std::string& key, int value) {
    rapidjson::Document document;
    _readObjectOrNew(name, document);
    rapidjson::Value stored(value);
    _setMember(document, key, stored);
    return writeFileToLocal(name, document);
}

bool QvJSONFileUtil::getUIntFromLocalJSONFile(const std::string& name, const std::string& key, unsigned& out) {
    return readScalar(_localPath(name), key, out);
}

bool QvJSONFileUtil::setUIntToLocalJSONFile(const std::string& name, const std::string& key, unsigned value) {
    rapidjson::Document document;
    _readObjectOrNew(name, document);
    rapidjson::Value stored(value);
    _setMember(document, key, stored);
    return writeFileToLocal(name, document);
}

bool QvJSONFileUtil::getListFromLocalJSONFile(const std::string& name, const std::string& key, std::set<int>& out) {
    return readList(_localPath(name), key, out);
}

bool QvJSONFileUtil::getListFromLocalJSONFile(const std::string& name, const std::string& key,
                                              std::set<std::string>& out) {
    return readList(_localPath(name), key, out);
}

bool QvJSONFileUtil::setListToLocalJSONFile(const std::string& name, const std::string& key,
                                            const std::set<int>& values) {
    rapidjson::Document document;
    _readObjectOrNew(name, document);
    rapidjson::Value array(rapidjson::kArrayType);
    for (int value : values) {  // a set iterates in ascending order
        array.PushBack(value, document.GetAllocator());
    }
    _setMember(document, key, array);
    return writeFileToLocal(name, document);
}

bool QvJSONFileUtil::setListToLocalJSONFile(const std::string& name, const std::string& key,
                                            const std::set<std::string>& values) {
    rapidjson::Document document;
    _readObjectOrNew(name, document);
    rapidjson::Value array(rapidjson::kArrayType);
    // std::string compares its bytes as unsigned char: ascending byte order.
    for (const std::string& value : values) {
        // The bytes are copied with an explicit length, so a NUL inside the string is kept.
        rapidjson::Value element(value.data(), static_cast<rapidjson::SizeType>(value.size()), document.GetAllocator());
        array.PushBack(element, document.GetAllocator());
    }
    _setMember(document, key, array);
    return writeFileToLocal(name, document);
}

bool QvJSONFileUtil::isExistIntValueArrayInLocalJSONFile(const std::string& name, const std::string& key, int value) {
    rapidjson::Document document;
    const rapidjson::Value* array = readMember(_localPath(name), key, document);
    // A missing file, a missing key and a value that is no array all count as "not in the list".
    if (array == nullptr || !array->IsArray()) {
        return false;
    }
    for (const rapidjson::Value& element : array->GetArray()) {
        if (element.IsInt() && element.GetInt() == value) {
            return true;
        }
    }
    return false;
}

bool QvJSONFileUtil::addIntValueArrayToLocalJSONFile(const std::string& name, const std::string& key, int value) {
    rapidjson::Document document;
    _readObjectOrNew(name, document);
    const auto it = document.FindMember(rapidjson::StringRef(key.data(), key.size()));
    if (it != document.MemberEnd() && it->value.IsArray()) {
        for (const rapidjson::Value& element : it->value.GetArray()) {
            if (element.IsInt() && element.GetInt() == value) {
                return true;  // already there: the file stays as it is
            }
        }
        // Appended at the end, not sorted in: adding 1 to [4] gives [4,1], unlike the lists stored
        // from a set.
        it->value.PushBack(value, document.GetAllocator());
    } else {
        rapidjson::Value array(rapidjson::kArrayType);
        array.PushBack(value, document.GetAllocator());
        _setMember(document, key, array);
    }
    return writeFileToLocal(name, document);
}

bool QvJSONFileUtil::getColor3BFromJSONFile(const std::string& path, const std::string& key, eng::Color3B& out) {
    rapidjson::Document document;
    const rapidjson::Value* colour = readMember(path, key, document);
    if (colour == nullptr) {
        return false;
    }
    // Components are gathered here and copied to `out` only after all three were read, so a
    // missing "b" does not leave a half-changed colour.
    uint8_t bytes[3] = {0, 0, 0};
    const char* const components[3] = {"r", "g", "b"};
    for (int i = 0; i < 3; ++i) {
        const rapidjson::Value* component = findMember(*colour, components[i]);
        if (component == nullptr) {
            return false;
        }
        if (component->IsInt64()) {
            // The conversion to unsigned wraps negative numbers, and the narrowing keeps the low 8
            // bits: 300 is 256 + 44 and gives 44, while -1 gives 255.
            bytes[i] = static_cast<uint8_t>(static_cast<uint64_t>(component->GetInt64()));
        } else if (component->IsUint64()) {
            // Reached only by integers above the signed 64-bit maximum.
            bytes[i] = static_cast<uint8_t>(component->GetUint64());
        } else {
            return false;
        }
    }
    out = eng::Color3B(bytes[0], bytes[1], bytes[2]);
    return true;
}
