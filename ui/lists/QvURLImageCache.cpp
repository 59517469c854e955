/*
 * Looks for a picture in the memory map, then in the saved file, then over the network, and puts
 * whatever it finds into the same map of retained textures. A request that misses both stores
 * queues a record under its URL before the download starts, and _onReciveData later finds the
 * queue by that URL. The two maps are independent: clearCache empties only the textures, while
 * queued records live until an answer serves them or the destructor deletes them.
 */
#include "ui/lists/QvURLImageCache.h"

#include "core/net/QvRemoteAPI.h"
#include "core/net/QvRemoteAPIParam.h"
#include "core/text/QvStringUtil.h"
#include "engine/io/EngFileUtils.h"
#include "engine/media/EngImage.h"
#include "engine/media/EngTexture.h"

QvURLImageCache::_QvResponseCallback::_QvResponseCallback(eng::Object* target, SEL_ImageCallback callback)
    : _target(target), _callback(callback) {
    // The answer may come long after the requester's owner has let go of it, so this reference
    // keeps the pointer valid until the record is deleted.
    _target->retain();
}

QvURLImageCache::_QvResponseCallback::~_QvResponseCallback() { _target->release(); }

void QvURLImageCache::_QvResponseCallback::call(eng::Texture2D* texture) const { (_target->*_callback)(texture); }

QvURLImageCache::~QvURLImageCache() {
    clearCache();
    // These requesters are dropped without a call; deleting a record is what gives back its
    // target's reference.
    for (auto& entry : _waiting) {
        for (_QvResponseCallback* record : entry.second) {
            delete record;
        }
    }
    _waiting.clear();
}

void QvURLImageCache::requestImage(const std::string& url, eng::Object* target, bool useFileCache,
                                   SEL_ImageCallback callback) {
    if (target == nullptr || callback == nullptr) {
        return;
    }
    // Made before the lookups so that the target is also retained during an immediate callback,
    // which may drop its owner's last reference.
    auto* record = new _QvResponseCallback(target, callback);
    if (eng::Texture2D* texture = getTexture(url)) {
        record->call(texture);
        delete record;
        return;
    }

    const EImageFormat format = _getImageFormat(url);
    if (useFileCache && format != kFormatNone) {
        const std::string path = getFilePath(url);
        eng::Image image;
        if (eng::FileUtils::get()->isFileExist(path) &&
            image.initWithImageFile(path, static_cast<eng::Image::Format>(format))) {
            if (eng::Texture2D* texture = eng::TextureCache::get()->addUIImage(&image, url)) {
                _keep(url, texture);
                record->call(texture);
                delete record;
                return;
            }
        }
    }

    // Each call sends its own download even when others already wait for the URL, so a requester
    // left over from a failure gets another chance.
    _waiting[url].push_back(record);

    QvRemoteAPIParam* param = QvRemoteAPIParam::create();
    param->setUrl(url);
    param->setUserParam(url);
    param->setReloadOnError(false);
    param->setSaveLocal(useFileCache);
    param->setCallbackTarget(this);
    param->setCallbackImage(qv_remoteapi_image_selector(QvURLImageCache::_onReciveData));
    QvRemoteAPI::call(param);
}

void QvURLImageCache::_onReciveData(int status, const std::string& body, const std::string& url, bool saveLocal) {
    const EImageFormat format = _getImageFormat(url);
    if (status != 0 || format == kFormatNone) {
        return;  // a failed download; whoever waits stays queued
    }
    // A texture may already be here, from an earlier answer or from a file hit while this download
    // ran. The body is then neither decoded nor saved, but the queue is still served.
    eng::Texture2D* texture = getTexture(url);
    if (texture == nullptr) {
        eng::Image image;
        if (!image.initWithImageData(reinterpret_cast<const unsigned char*>(body.data()), body.size(),
                                     static_cast<eng::Image::Format>(format))) {
            return;  // not a picture of its format: as a failed download
        }
        texture = eng::TextureCache::get()->addUIImage(&image, url);
        if (texture == nullptr) {
            return;
        }
        // Saving comes after decoding and registering, so an undecodable answer leaves no file
        // behind.
        if (saveLocal) {
            // A PNG keeps its transparency; a JPEG has none to keep.
            image.saveToFile(getFilePath(url), format != kFormatPng);
        }
        _keep(url, texture);
    }

    auto waiting = _waiting.find(url);
    if (waiting == _waiting.end()) {
        return;
    }
    // Taken out first: a callback may ask again or clear the cache.
    std::list<_QvResponseCallback*> records;
    records.swap(waiting->second);
    _waiting.erase(waiting);
    // A callback that calls clearCache releases the cache's reference, yet the remaining records
    // still need the texture.
    eng::RefPtr<eng::Texture2D> keep(texture);
    for (_QvResponseCallback* record : records) {
        record->call(texture);
        delete record;
    }
}

void QvURLImageCache::_keep(const std::string& url, eng::Texture2D* texture) {
    if (_textures.count(url) != 0) {
        return;
    }
    texture->retain();
    _textures[url] = texture;
}

// The map is emptied before the first release, so code reached from a release finds no entry with
// a dying texture.
void QvURLImageCache::clearCache() {
    std::map<std::string, eng::Texture2D*> textures;
    textures.swap(_textures);
    for (auto& entry : textures) {
        entry.second->release();
    }
}

// Adds no reference: a caller who needs the texture beyond the next clearCache must retain it.
eng::Texture2D* QvURLImageCache::getTexture(const std::string& url) const {
    auto found = _textures.find(url);
    return found == _textures.end() ? nullptr : found->second;
}

size_t QvURLImageCache::getWaitingCount(const std::string& url) const {
    auto found = _waiting.find(url);
    return found == _waiting.end() ? 0 : found->second.size();
}

QvURLImageCache::EImageFormat QvURLImageCache::_getImageFormat(const std::string& url) {
    const size_t dot = url.rfind('.');
    if (dot == std::string::npos) {
        return kFormatNone;
    }
    std::string extension = url.substr(dot + 1);
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    if (extension == "jpg") {
        return kFormatJpg;
    }
    if (extension == "png") {
        return kFormatPng;
    }
    return kFormatNone;
}

std::string QvURLImageCache::_converUrlToFilename(const std::string& url) {
    std::string name = url;
    for (const char* c : {"\\", "/", ":", "*", "?", "\"", "<", ">", "|"}) {
        QvStringUtil::findAndReplace(name, c, "_");
    }
    return name;
}

std::string QvURLImageCache::getFilePath(const std::string& url) {
    return eng::FileUtils::get()->getWritablePath() + _converUrlToFilename(url);
}
