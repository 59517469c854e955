#pragma once

// Pictures from the web (friends' profile pictures, event banners) by URL.
//
// requestImage hands the requester a texture through a member callback: at
// once when the texture is in memory, or when the file cache is asked for and
// the picture was saved before as a file of the writable directory; otherwise
// the requester waits for a download (a GET of the URL through the request
// layer, one per request). The first answer that decodes registers the
// texture in the engine's texture cache under the URL, keeps it, saves it as
// a file when asked, and serves everyone waiting for the URL, in the order
// they asked; later answers change nothing.
//
// Only URLs ending in ".jpg" or ".png" (in any case) are pictures here: one
// with anything behind the extension (a query string) is never served. A
// failed download, or an answer that does not decode as the URL's format,
// serves nobody: the waiting requesters stay queued for a later download of
// the same URL. Saved files are never deleted.
//
// The cache holds one reference to every texture, and to every waiting
// requester. Main thread only.

#include <list>
#include <map>
#include <string>

#include "engine/base/EngObject.h"

namespace eng {
class Texture2D;
}

class QvURLImageCache : public eng::Object {
public:
    typedef void (eng::Object::*SEL_ImageCallback)(eng::Texture2D* texture);

    // The engine's image format numbers; kFormatNone: not a picture of the cache.
    enum EImageFormat { kFormatJpg = 0, kFormatPng = 1, kFormatNone = 4 };

    // One waiting requester; retains its target while it lives.
    class _QvResponseCallback {
    public:
        _QvResponseCallback(eng::Object* target, SEL_ImageCallback callback);
        virtual ~_QvResponseCallback();
        _QvResponseCallback(const _QvResponseCallback&) = delete;
        _QvResponseCallback& operator=(const _QvResponseCallback&) = delete;

        virtual eng::Object* getTarget() const { return _target; }
        virtual SEL_ImageCallback getCallback() const { return _callback; }
        void call(eng::Texture2D* texture) const;

    private:
        eng::Object* _target;  // retained
        SEL_ImageCallback _callback;
    };

    ENG_CREATE_FUNC(QvURLImageCache)
    QvURLImageCache() = default;
    ~QvURLImageCache() override;
    bool init() { return true; }

    // The callback may run before this returns (memory or file hit) or on a
    // later main-loop step (download). A null target or callback asks nothing.
    void requestImage(const std::string& url, eng::Object* target, bool useFileCache, SEL_ImageCallback callback);
    // Forgets every texture in memory (the texture cache and files keep theirs).
    void clearCache();

    // The texture kept for the URL; null when none.
    eng::Texture2D* getTexture(const std::string& url) const;
    // How many requesters wait for the URL.
    size_t getWaitingCount(const std::string& url) const;

    // From the text after the URL's last ".", in any case.
    static EImageFormat _getImageFormat(const std::string& url);
    // The URL as a file name: \ / : * ? " < > | each become "_", so the name
    // never leaves the folder it is put in.
    static std::string _converUrlToFilename(const std::string& url);
    // The writable directory followed by the file name of the URL.
    static std::string getFilePath(const std::string& url);

private:
    void _onReciveData(int status, const std::string& body, const std::string& url, bool saveLocal);
    void _keep(const std::string& url, eng::Texture2D* texture);

    std::map<std::string, eng::Texture2D*> _textures;                 // retained
    std::map<std::string, std::list<_QvResponseCallback*>> _waiting;  // owned records
};

#define qv_urlimage_selector(SEL) static_cast<QvURLImageCache::SEL_ImageCallback>(&SEL)
