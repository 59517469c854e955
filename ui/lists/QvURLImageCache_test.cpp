// The remote image cache over real loopback HTTP: memory and file hits,
// queued requesters, failed and bad downloads, the saved file.

#include "ui/lists/QvURLImageCache.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "devserver/testing/QvDevServer.h"
#include "engine/io/EngFileUtils.h"
#include "engine/io/EngHttpClient.h"
#include "engine/media/EngImage.h"
#include "engine/media/EngTexture.h"
#include "ui/testing/QvUITestSupport.h"

namespace {

// A picture of w x h pixels, all of one colour, encoded as a PNG.
std::string pngBytes(int w, int h, unsigned char alpha) {
    std::vector<unsigned char> rgba;
    // One RGBA quadruple per pixel, so the buffer holds w * h * 4 bytes.
    for (int i = 0; i < w * h; ++i) {
        rgba.insert(rgba.end(), {200, 100, 50, alpha});
    }
    eng::Image image;
    EXPECT_TRUE(image.initWithImageData(rgba.data(), rgba.size(), eng::Image::kFmtRawData, w, h));
    // The encoder is reached through saveToFile, so the bytes take a detour through a scratch
    // file, removed again before returning.
    const std::string path = eng::FileUtils::get()->getWritablePath() + "encode.png";
    EXPECT_TRUE(image.saveToFile(path, false));
    std::string bytes;
    EXPECT_TRUE(eng::FileUtils::get()->getContents(path, bytes));
    std::remove(path.c_str());
    return bytes;
}

// Packs three bytes into 24 bits and writes them as four 6-bit digits, with "=" for digits that
// have no input byte. The single byte 77 gives n = 77 << 16, digits 19 and 16, hence "TQ==".
std::string base64(const std::string& bytes) {
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // Without the unsigned cast, a byte above 127, such as the first one of a PNG, could be
        // sign-extended and spoil the higher digits.
        unsigned n = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 2]);
        out += digits[(n >> 18) & 63];
        out += digits[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? digits[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? digits[n & 63] : '=';
    }
    return out;
}

// `delay` seconds before the server answers.
std::string bytesAnswer(const std::string& bytes, double delay = 0) {
    // One element of a script; callers add the surrounding brackets. Base64 text needs no JSON
    // escaping, so it can be pasted between the quotes.
    return R"({"base64": ")" + base64(bytes) + R"(", "delay": )" + std::to_string(delay) + "}";
}

// Logs "<name> <width>x<height>" for every texture it is handed.
class Requester : public eng::Object {
public:
    // The log belongs to the fixture and is shared by its requesters, which makes the order of
    // calls between them visible.
    Requester(std::vector<std::string>* log, const std::string& name) : _log(log), _name(name) {}
    void onImage(eng::Texture2D* texture) {
        _log->push_back(_name + " " +
                        (texture == nullptr ? std::string("null")
                                            : std::to_string(texture->getPixelsWide()) + "x" +
                                                  std::to_string(texture->getPixelsHigh())));
    }

private:
    std::vector<std::string>* _log;
    std::string _name;
};

// Runs one cache against a local server, with three requesters named a, b and c that write to one
// log. Downloads progress only while a test steps the main loop, so whatever is checked straight
// after a request shows what happened synchronously.
class QvURLImageCacheTest : public qvtest::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        ASSERT_TRUE(server.start());
        // The read timeout must stay above the one-second delay used for the slowest answer below,
        // and both timeouts stay below the ten-second limit of stepUntil.
        eng::HttpClient::getInstance()->setTimeoutForConnectMs(2000);
        eng::HttpClient::getInstance()->setTimeoutForReadMs(3000);
        cache = QvURLImageCache::create();
        cache->retain();
        for (const char* name : {"a", "b", "c"}) {
            requesters.push_back(new Requester(&log, name));
        }
    }
    void TearDown() override {
        // Pending downloads are drained first, while the cache they answer to still exists. The
        // cache must go before the reference counts are compared, because requesters that were
        // never served are still retained by their records.
        EXPECT_TRUE(finished());
        eng::HttpClient::destroyInstance();
        cache->release();
        for (Requester* r : requesters) {
            EXPECT_EQ(1u, r->getReferenceCount());  // no record outlived the cache
            r->release();
        }
        server.stop();
        UITest::TearDown();
    }

    void request(const std::string& url, int requester, bool useFileCache = false) {
        cache->requestImage(url, requesters[requester], useFileCache, qv_urlimage_selector(Requester::onImage));
    }
    std::string url(const std::string& name) const { return server.baseUrl() + name; }

    // The condition is tested before the first step, so one that already holds runs no frame. The
    // short sleep leaves time for the network side, and the deadline turns a lost answer into a
    // failed expectation instead of a hang.
    bool stepUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            step(0.016f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    bool finished() {
        return stepUntil([] { return eng::HttpClient::getInstance()->getPendingCount() == 0; });
    }

    QvDevServer server;
    QvURLImageCache* cache = nullptr;
    std::vector<Requester*> requesters;
    std::vector<std::string> log;
};

TEST_F(QvURLImageCacheTest, FormatsAndFileNames) {
    // The formats are written as plain numbers because the cache casts its enum straight to the
    // engine's format type; renumbering the enum has to fail here.
    const struct {
        const char* url;
        int format;
    } formats[] = {
        {"http://a.b/c.png", 1},
        {"http://a.b/c.PNG", 1},
        {"http://a.b/c.Jpg", 0},
        {"http://a.b/c.jpeg", 4},
        {"http://a.b/x.jpg?s=1", 4},
        {"http://a.b/c", 4},
        {"", 4},
        {"http://a.b/c.gif", 4},
    };
    for (const auto& c : formats) {
        EXPECT_EQ(c.format, QvURLImageCache::_getImageFormat(c.url)) << c.url;
    }
    // The colon and the two slashes after "http" become three underscores, while dots stay, so the
    // extension survives.
    EXPECT_EQ("http___a.b_c_d.png", QvURLImageCache::_converUrlToFilename("http://a.b/c/d.png"));
    // Contains each of the nine replaced characters once.
    EXPECT_EQ("a_b_c_d_e_f_g_h_i_j.png", QvURLImageCache::_converUrlToFilename("a\\b/c:d*e?f\"g<h>i|j.png"));
    // Whatever the URL, the file stays in the writable directory.
    const std::string path = QvURLImageCache::getFilePath("../../../etc/x.png");
    // The dots of ".." remain, but without separators they are just part of one file name.
    EXPECT_EQ(eng::FileUtils::get()->getWritablePath() + ".._.._.._etc_x.png", path);
}

TEST_F(QvURLImageCacheTest, ADownloadServesEveryoneWaitingInOrderThenMemoryHitsAreAtOnce) {
    // The two requests may reach the server in either order; the later answer
    // waits, so the 2 x 3 picture always arrives first.
    ASSERT_TRUE(server.script(
        "d.png", "[" + bytesAnswer(pngBytes(2, 3, 255)) + "," + bytesAnswer(pngBytes(5, 5, 255), 1.0) + "]"));
    request(url("d.png"), 0);
    request(url("d.png"), 1);
    // Nothing has stepped the main loop yet, so both requesters must still be queued.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(2u, cache->getWaitingCount(url("d.png")));
    ASSERT_TRUE(finished());
    // The first answer serves b as well, although b's own download may still be under way.
    EXPECT_EQ((std::vector<std::string>{"a 2x3", "b 2x3"}), log);
    EXPECT_EQ(2u, server.requests().size());  // one download per request
    EXPECT_EQ(0u, cache->getWaitingCount(url("d.png")));
    ASSERT_NE(nullptr, cache->getTexture(url("d.png")));
    // The engine's cache and this one hold the same texture object, not two decoded copies.
    EXPECT_EQ(cache->getTexture(url("d.png")), eng::TextureCache::get()->textureForKey(url("d.png")));

    request(url("d.png"), 2);  // the second answer (5 x 5) changed nothing
    EXPECT_EQ("c 2x3", log.back());
    EXPECT_EQ(2u, server.requests().size());

    // The engine's texture cache keeps its entry, but requestImage does not look there, so the
    // next request goes to the server again.
    cache->clearCache();
    EXPECT_EQ(nullptr, cache->getTexture(url("d.png")));
    request(url("d.png"), 0);
    ASSERT_TRUE(finished());
    EXPECT_EQ(3u, server.requests().size());
    // Two entries from the first answer, one from the memory hit and one from the download after
    // clearing.
    EXPECT_EQ(4u, log.size());
}

TEST_F(QvURLImageCacheTest, FailedDownloadsKeepTheirRequestersForALaterAnswer) {
    ASSERT_TRUE(server.script("f.png", R"([{"status": 500}])"));
    request(url("f.png"), 0);
    ASSERT_TRUE(finished());
    EXPECT_EQ(6u, server.requests().size());  // the first try and five re-sends
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(1u, cache->getWaitingCount(url("f.png")));

    // b's download may meet the old script or the new one; the result is the same, since the first
    // good answer serves the whole queue. The loop is not stepped before c asks, so c is queued by
    // then too.
    request(url("f.png"), 1);
    ASSERT_TRUE(server.script("f.png", "[" + bytesAnswer(pngBytes(4, 4, 255)) + "]"));
    request(url("f.png"), 2);
    ASSERT_TRUE(finished());
    EXPECT_EQ((std::vector<std::string>{"a 4x4", "b 4x4", "c 4x4"}), log);
}

TEST_F(QvURLImageCacheTest, BadAnswersAndUnknownFormatsServeNobody) {
    const std::string png = pngBytes(4, 4, 255);
    // The first four fail while decoding, the last two because the URL has no accepted extension.
    // The query is kept apart from the endpoint because the server is scripted by endpoint but the
    // cache keys on the full address.
    const struct {
        const char* name;
        const char* endpoint;
        const char* query;
        std::string answer;
    } cases[] = {
        {"empty", "e.png", "", bytesAnswer("")},
        {"truncated", "t.png", "", bytesAnswer(png.substr(0, png.size() / 2))},
        {"no PNG", "n.png", "", R"({"body": "<html>not found</html>"})"},
        {"a PNG named jpg", "p.jpg", "", bytesAnswer(png)},
        {"query string", "x.jpg", "?s=1", bytesAnswer(png)},
        {"no extension", "pic", "", bytesAnswer(png)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the request count, so the check for one request below concerns this case alone.
        ASSERT_TRUE(server.reset());
        ASSERT_TRUE(server.script(c.endpoint, "[" + c.answer + "]"));
        const std::string address = url(c.endpoint) + c.query;
        // Asks for the file cache, since otherwise the missing file at the end would prove
        // nothing.
        request(address, 0, true);
        ASSERT_TRUE(finished());
        // The download goes out even for a URL whose format is unknown, and an answer that cannot
        // be decoded is not asked for again.
        EXPECT_EQ(1u, server.requests().size());
        EXPECT_TRUE(log.empty());
        EXPECT_EQ(nullptr, cache->getTexture(address));
        EXPECT_EQ(nullptr, eng::TextureCache::get()->textureForKey(address));
        // Records of earlier cases are still queued, but each address is different, so the count
        // stays at one.
        EXPECT_EQ(1u, cache->getWaitingCount(address));
        EXPECT_FALSE(eng::FileUtils::get()->isFileExist(QvURLImageCache::getFilePath(address)));
    }
}

TEST_F(QvURLImageCacheTest, TheSavedFileKeepsTheAlphaAndIsHitWithoutADownload) {
    // The capital extension takes the case-insensitive format check through a whole download, save
    // and reload.
    ASSERT_TRUE(server.script("s.PNG", "[" + bytesAnswer(pngBytes(3, 2, 90)) + "]"));
    request(url("s.PNG"), 0, true);
    ASSERT_TRUE(finished());
    ASSERT_EQ((std::vector<std::string>{"a 3x2"}), log);

    eng::Image saved;
    ASSERT_TRUE(saved.initWithImageFile(QvURLImageCache::getFilePath(url("s.PNG")), eng::Image::kFmtPng));
    ASSERT_TRUE(saved.hasAlpha());
    // Byte 3 is the alpha of the first pixel, the 90 passed to pngBytes.
    EXPECT_EQ(90, saved.getData()[3]);

    // A new cache (a new start) finds the file; nothing is downloaded.
    cache->release();
    // Removes the engine's copy too, so that the texture found under the URL further down can only
    // come from the file.
    eng::TextureCache::get()->removeAllTextures();
    cache = QvURLImageCache::create();
    cache->retain();
    request(url("s.PNG"), 1, true);
    // Checked without stepping the loop: a file hit calls back before requestImage returns.
    EXPECT_EQ("b 3x2", log.back());
    EXPECT_TRUE(eng::TextureCache::get()->textureForKey(url("s.PNG"))->hasAlpha());
    EXPECT_EQ(1u, server.requests().size());

    // Without the file cache the file is not looked at.
    cache->clearCache();
    request(url("s.PNG"), 2, false);
    // Still only a and b: the file exists, but c waits for a download.
    EXPECT_EQ(2u, log.size());
    ASSERT_TRUE(finished());
    EXPECT_EQ(2u, server.requests().size());
}

TEST_F(QvURLImageCacheTest, AFileNamedAfterTheURLIsAHit) {
    const std::string png = pngBytes(6, 1, 255);
    // Spelled out instead of asking getFilePath, so a change of the naming scheme, which would
    // orphan files already saved, fails here.
    const std::string path = eng::FileUtils::get()->getWritablePath() + "http___a.b_c_d.png";
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, file);
    std::fwrite(png.data(), 1, png.size(), file);
    std::fclose(file);

    request("http://a.b/c/d.png", 0, true);
    EXPECT_EQ((std::vector<std::string>{"a 6x1"}), log);

    // A file that is no picture falls back to a download.
    const std::string broken = QvURLImageCache::getFilePath(url("b.png"));
    file = std::fopen(broken.c_str(), "wb");
    ASSERT_NE(nullptr, file);
    std::fputs("not a png", file);
    std::fclose(file);
    ASSERT_TRUE(server.script("b.png", "[" + bytesAnswer(png) + "]"));
    request(url("b.png"), 1, true);
    // The broken file must not produce a callback; b is queued instead.
    EXPECT_EQ(1u, log.size());
    ASSERT_TRUE(finished());
    EXPECT_EQ("b 6x1", log.back());
    // The single request is the one for b.png; the hit above sent none.
    EXPECT_EQ(1u, server.requests().size());
}

}  // namespace
