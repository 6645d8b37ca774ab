// The HTTP client on desktop: one URL-encoded form POST per call, made with
// libcurl on its own worker thread (TLS peer and host verified, http and
// https only, no redirects followed, connect and total timeouts). The answer
// is handed to the main thread with CMainThread::post. libcurl is loaded by
// the first post, not at start; without it every post fails (status 0) with
// a debug-log line.
// Destruction aborts the transfers still running and waits for their threads.
#pragma once

#include "platform/Platform.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CCurlHttpClient : public IHttpClient {
public:
    CCurlHttpClient();
    ~CCurlHttpClient() override;
    CCurlHttpClient(const CCurlHttpClient&) = delete;
    CCurlHttpClient& operator=(const CCurlHttpClient&) = delete;

    void postForm(const std::string& szURL, const Fields& aFields, int iTimeoutMs,
                  std::function<void(int)> fnDone) override;

    // Worker threads not yet joined: the running ones, and finished ones
    // until the next post joins them.
    std::size_t workerCount() const;

    // "a=1&b=x%20y": the fields in order, each name and value percent-encoded.
    static std::string encodeForm(const Fields& aFields);

private:
    // Runs on the worker thread; returns the HTTP status or 0.
    static int _post(const std::string& szURL, const std::string& szBody, int iTimeoutMs,
                     const std::shared_ptr<std::atomic<bool>>& pAbort);

    std::shared_ptr<std::atomic<bool>> _pAbort = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<bool> _pAlive = std::make_shared<bool>(true);
    // A worker and whether it has finished, so that finished ones are joined
    // on the next post rather than piling up until destruction.
    struct Worker {
        std::thread oThread;
        std::shared_ptr<std::atomic<bool>> pDone;
    };
    void _joinFinished();

    mutable std::mutex _oMutex;
    std::vector<Worker> _aWorkers;
};
