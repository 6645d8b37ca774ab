// Headless HTTP client: records each form POST; the test decides the answer.
//
// PLATFORM      headless (tests)
// LIMITATIONS   no network. A post stays pending until the test answers it,
//               unless setAutoAnswer gave a status for every post.
// DEPENDENCIES  the scene runtime's main-thread queue.
//
// Answers reach the caller through CMainThread::post, at the start of the next
// tick, as a real transfer finishing on another thread would. Main thread only.
#pragma once

#include "platform/Platform.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CHeadlessHttpClient : public IHttpClient {
public:
    struct Post {
        std::string szURL;
        Fields aFields;
        int iTimeoutMs = 0;
        bool bAnswered = false;
        // The value of the first field of this name, or empty.
        std::string field(const std::string& szName) const;
    };

    CHeadlessHttpClient();

    // --- IHttpClient --------------------------------------------------------------------
    void postForm(const std::string& szURL, const Fields& aFields, int iTimeoutMs,
                  std::function<void(int)> fnDone) override;

    // --- Records and answers ----------------------------------------------------------------
    const std::vector<Post>& posts() const { return _aPosts; }
    int pendingCount() const;
    // Answers post iIndex with an HTTP status (0: transport failure). False when
    // there is no such post or it was answered already.
    bool answer(size_t iIndex, int iStatus);
    // Answers the oldest pending post.
    bool answerNext(int iStatus);
    // Every later post is answered with this status at once (nullopt: pending).
    void setAutoAnswer(std::optional<int> iStatus) { _iAutoStatus = iStatus; }

private:
    void _deliver(std::function<void(int)> fnDone, int iStatus);

    std::shared_ptr<bool> _pAlive;
    std::vector<Post> _aPosts;
    std::vector<std::function<void(int)>> _aCallbacks;  // parallel to _aPosts
    std::optional<int> _iAutoStatus;
};
