#include "platform/desktop/CurlHttpClient.h"

#include "platform/scene/Scene.h"

#include <curl/curl.h>

namespace {
size_t discard(char*, size_t iSize, size_t iCount, void*) { return iSize * iCount; }

int onProgress(void* pData, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<std::atomic<bool>*>(pData)->load() ? 1 : 0;
}
}  // namespace

CCurlHttpClient::CCurlHttpClient() { curl_global_init(CURL_GLOBAL_DEFAULT); }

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
    curl_global_cleanup();
}

std::string CCurlHttpClient::encodeForm(const Fields& aFields) {
    std::string szBody;
    auto escape = [](const std::string& sz) {
        std::string szOut;
        static const char* s_szHex = "0123456789ABCDEF";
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
        o.oThread.join();
        return true;
    });
}

int CCurlHttpClient::_post(const std::string& szURL, const std::string& szBody, int iTimeoutMs,
                           const std::shared_ptr<std::atomic<bool>>& pAbort) {
    CURL* pCurl = curl_easy_init();
    if (!pCurl) return 0;
    long iTimeout = iTimeoutMs > 0 ? iTimeoutMs : 10000;
    curl_easy_setopt(pCurl, CURLOPT_URL, szURL.c_str());
    curl_easy_setopt(pCurl, CURLOPT_POST, 1L);
    curl_easy_setopt(pCurl, CURLOPT_POSTFIELDS, szBody.c_str());
    curl_easy_setopt(pCurl, CURLOPT_POSTFIELDSIZE, static_cast<long>(szBody.size()));
    curl_easy_setopt(pCurl, CURLOPT_TIMEOUT_MS, iTimeout);
    curl_easy_setopt(pCurl, CURLOPT_CONNECTTIMEOUT_MS, iTimeout);
    curl_easy_setopt(pCurl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(pCurl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(pCurl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(pCurl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(pCurl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(pCurl, CURLOPT_WRITEFUNCTION, &discard);
    curl_easy_setopt(pCurl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(pCurl, CURLOPT_XFERINFOFUNCTION, &onProgress);
    curl_easy_setopt(pCurl, CURLOPT_XFERINFODATA, pAbort.get());
    curl_slist* pHeaders = curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
    curl_easy_setopt(pCurl, CURLOPT_HTTPHEADER, pHeaders);
    CURLcode eCode = curl_easy_perform(pCurl);
    long iStatus = 0;
    if (eCode == CURLE_OK) curl_easy_getinfo(pCurl, CURLINFO_RESPONSE_CODE, &iStatus);
    curl_slist_free_all(pHeaders);
    curl_easy_cleanup(pCurl);
    return eCode == CURLE_OK ? static_cast<int>(iStatus) : 0;
}
