/*
 * Sends each form POST on a worker thread of its own, through a libcurl loaded at run time, and
 * brings the HTTP status back to the main thread. postForm encodes the body, joins workers that
 * have finished and starts a new one; the worker runs the blocking _post and queues the callback
 * with CMainThread::post. An abort flag shared with the workers cuts transfers short when the
 * client is destroyed, and an alive flag, checked on the main thread, drops callbacks still queued
 * by then.
 */
#include "platform/desktop/CurlHttpClient.h"

#include "platform/scene/Scene.h"

#include <curl/curl.h>
#include <dlfcn.h>

namespace {
// Reports the whole chunk as consumed: libcurl takes a smaller count as a write error, and with no
// write function it would print the response to stdout.
size_t discard(char*, size_t iSize, size_t iCount, void*) { return iSize * iCount; }

// A non-zero return makes libcurl end the transfer with an error, so easy_perform returns early
// once the abort flag is set.
int onProgress(void* pData, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<std::atomic<bool>*>(pData)->load() ? 1 : 0;
}

// libcurl, loaded by the first post (on its worker thread) rather than linked:
// linked, it and the TLS and directory libraries it pulls in are loaded and
// initialised at every start of the simulator, before main, and most runs
// never post. Loaded once and kept for the rest of the process.
struct CCurlApi {
    CURLcode (*global_init)(long);
    CURL* (*easy_init)();
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
    CURLcode (*easy_perform)(CURL*);
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);
    void (*easy_cleanup)(CURL*);
    curl_slist* (*slist_append)(curl_slist*, const char*);
    void (*slist_free_all)(curl_slist*);
};

constexpr const char* CURL_LIBRARY = "libcurl.so.4";

// The cast takes its type from the field passed in and nothing checks it against the library, so
// each CCurlApi field must match libcurl's own declaration.
template <typename F>
bool bind(void* pLibrary, const char* szName, F& fn) {
    fn = reinterpret_cast<F>(dlsym(pLibrary, szName));
    return fn != nullptr;
}

// The loaded library, or null (and why in szError) when it cannot be used.
const CCurlApi* curlApi(std::string& szError) {
    // Static initialisation runs the loader once even when two workers arrive together. A failure
    // is kept as well: later posts get the same error without another attempt.
    static std::string s_szError;
    static const CCurlApi* s_pApi = []() -> const CCurlApi* {
        void* pLibrary = dlopen(CURL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!pLibrary) {
            const char* sz = dlerror();
            s_szError = sz ? sz : std::string("cannot load ") + CURL_LIBRARY;
            return nullptr;
        }
        static CCurlApi s_oApi;
        CCurlApi& o = s_oApi;
        if (!bind(pLibrary, "curl_global_init", o.global_init) || !bind(pLibrary, "curl_easy_init", o.easy_init) ||
            !bind(pLibrary, "curl_easy_setopt", o.easy_setopt) ||
            !bind(pLibrary, "curl_easy_perform", o.easy_perform) ||
            !bind(pLibrary, "curl_easy_getinfo", o.easy_getinfo) ||
            !bind(pLibrary, "curl_easy_cleanup", o.easy_cleanup) ||
            !bind(pLibrary, "curl_slist_append", o.slist_append) ||
            !bind(pLibrary, "curl_slist_free_all", o.slist_free_all)) {
            s_szError = std::string(CURL_LIBRARY) + " lacks a function the client calls";
            return nullptr;
        }
        if (o.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            s_szError = std::string(CURL_LIBRARY) + " could not be initialised";
            return nullptr;
        }
        return &o;
    }();
    szError = s_szError;
    return s_pApi;
}
}  // namespace

CCurlHttpClient::CCurlHttpClient() = default;

// The flags are set before the joins, or each join could wait for a full transfer. The alive flag
// is a plain bool that queued callbacks read on the main thread, so the client must be destroyed
// there.
CCurlHttpClient::~CCurlHttpClient() {
    *_pAlive = false;
    _pAbort->store(true);
    std::vector<Worker> aWorkers;
    {
        std::lock_guard<std::mutex> oLock(_oMutex);
        aWorkers.swap(_aWorkers);
    }
    for (Worker& o : aWorkers)
        if (o.oThread.joinable()) o.oThread.join();
}

// Fields {a, "x y"} and {b, "1&2"} give a=x%20y&b=1%262: a space becomes %20, not a plus sign.
std::string CCurlHttpClient::encodeForm(const Fields& aFields) {
    std::string szBody;
    auto escape = [](const std::string& sz) {
        std::string szOut;
        static const char* s_szHex = "0123456789ABCDEF";
        // Unsigned, so that byte 0xC3 gives the indices 12 and 3 (%C3); a negative char would
        // index before the table.
        for (unsigned char c : sz) {
            if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
                c == '_' || c == '~') {
                szOut += static_cast<char>(c);
            } else {
                szOut += '%';
                szOut += s_szHex[c >> 4];
                szOut += s_szHex[c & 15];
            }
        }
        return szOut;
    };
    for (const auto& [szName, szValue] : aFields) {
        if (!szBody.empty()) szBody += '&';
        szBody += escape(szName) + "=" + escape(szValue);
    }
    return szBody;
}

void CCurlHttpClient::postForm(const std::string& szURL, const Fields& aFields, int iTimeoutMs,
                               std::function<void(int)> fnDone) {
    std::string szBody = encodeForm(aFields);
    auto pAbort = _pAbort;
    std::weak_ptr<bool> pAlive = _pAlive;
    auto pDone = std::make_shared<std::atomic<bool>>(false);
    std::lock_guard<std::mutex> oLock(_oMutex);
    _joinFinished();
    std::thread oThread([szURL, szBody, iTimeoutMs, pAbort, pAlive, pDone, fnDone = std::move(fnDone)]() mutable {
        int iStatus = _post(szURL, szBody, iTimeoutMs, pAbort);
        // Done before the hand-over: once the answer has run, the next post
        // always finds this worker finished.
        pDone->store(true);
        // An aborted post queues nothing, so its fnDone is not called at all, not even with 0.
        if (pAbort->load()) return;
        CMainThread::post([pAlive, iStatus, fnDone = std::move(fnDone)] {
            auto p = pAlive.lock();
            if (p && *p && fnDone) fnDone(iStatus);
        });
    });
    _aWorkers.push_back({std::move(oThread), pDone});
}

std::size_t CCurlHttpClient::workerCount() const {
    std::lock_guard<std::mutex> oLock(_oMutex);
    return _aWorkers.size();
}

// Caller holds _oMutex. A finished worker has at most its hand-over to the
// main-thread queue left to run, so joining it does not wait on a transfer.
void CCurlHttpClient::_joinFinished() {
    std::erase_if(_aWorkers, [](Worker& o) {
        if (!o.pDone->load()) return false;
        // Joined before it is erased, because destroying a thread that is still joinable
        // terminates the process.
        o.oThread.join();
        return true;
    });
}

// Blocks the worker until the transfer ends. An HTTP error such as 404 is returned as its status;
// 0 means that no exchange was completed.
int CCurlHttpClient::_post(const std::string& szURL, const std::string& szBody, int iTimeoutMs,
                           const std::shared_ptr<std::atomic<bool>>& pAbort) {
    std::string szError;
    const CCurlApi* pApi = curlApi(szError);
    if (!pApi) {
        CMainThread::post([szError] { CDebug::log("http: no HTTP client: " + szError); });
        return 0;
    }
    const CCurlApi& o = *pApi;
    CURL* pCurl = o.easy_init();
    if (!pCurl) return 0;
    // libcurl reads a timeout of 0 as no limit, so zero and negative values become 10 seconds.
    long iTimeout = iTimeoutMs > 0 ? iTimeoutMs : 10000;
    o.easy_setopt(pCurl, CURLOPT_URL, szURL.c_str());
    o.easy_setopt(pCurl, CURLOPT_POST, 1L);
    // libcurl keeps this pointer without copying the text, so szBody must stay unchanged until
    // easy_perform returns.
    o.easy_setopt(pCurl, CURLOPT_POSTFIELDS, szBody.c_str());
    o.easy_setopt(pCurl, CURLOPT_POSTFIELDSIZE, static_cast<long>(szBody.size()));
    o.easy_setopt(pCurl, CURLOPT_TIMEOUT_MS, iTimeout);
    o.easy_setopt(pCurl, CURLOPT_CONNECTTIMEOUT_MS, iTimeout);
    o.easy_setopt(pCurl, CURLOPT_SSL_VERIFYPEER, 1L);
    o.easy_setopt(pCurl, CURLOPT_SSL_VERIFYHOST, 2L);
    o.easy_setopt(pCurl, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect is not followed: a 302 reaches the callback as 302.
    o.easy_setopt(pCurl, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for its timeouts, which is unsafe with several threads.
    o.easy_setopt(pCurl, CURLOPT_NOSIGNAL, 1L);
    o.easy_setopt(pCurl, CURLOPT_WRITEFUNCTION, &discard);
    // Progress calls are off by default; without this line onProgress would never see the abort
    // flag.
    o.easy_setopt(pCurl, CURLOPT_NOPROGRESS, 0L);
    o.easy_setopt(pCurl, CURLOPT_XFERINFOFUNCTION, &onProgress);
    o.easy_setopt(pCurl, CURLOPT_XFERINFODATA, pAbort.get());
    curl_slist* pHeaders = o.slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
    o.easy_setopt(pCurl, CURLOPT_HTTPHEADER, pHeaders);
    CURLcode eCode = o.easy_perform(pCurl);
    long iStatus = 0;
    if (eCode == CURLE_OK) o.easy_getinfo(pCurl, CURLINFO_RESPONSE_CODE, &iStatus);
    o.slist_free_all(pHeaders);
    o.easy_cleanup(pCurl);
    return eCode == CURLE_OK ? static_cast<int>(iStatus) : 0;
}
