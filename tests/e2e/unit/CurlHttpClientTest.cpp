#include "platform/desktop/CurlHttpClient.h"
#include "platform/scene/Scene.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

namespace {

// One-connection HTTP peer on 127.0.0.1: reads one request, then answers
// with szAnswer (or, when empty, keeps the connection open unanswered until
// the client gives up).
class CPeer {
public:
    explicit CPeer(std::string szAnswer) : _szAnswer(std::move(szAnswer)) {
        _iListen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in oAddr{};
        oAddr.sin_family = AF_INET;
        oAddr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(_iListen, reinterpret_cast<sockaddr*>(&oAddr), sizeof oAddr);
        socklen_t iLen = sizeof oAddr;
        ::getsockname(_iListen, reinterpret_cast<sockaddr*>(&oAddr), &iLen);
        _iPort = ntohs(oAddr.sin_port);
        ::listen(_iListen, 1);
        _oThread = std::thread([this] { _serve(); });
    }
    ~CPeer() {
        ::shutdown(_iListen, SHUT_RDWR);
        _oThread.join();
        ::close(_iListen);
    }
    std::string url(const std::string& szScheme = "http") const {
        return szScheme + "://127.0.0.1:" + std::to_string(_iPort) + "/report";
    }
    // The request as received (read once the client has its answer).
    const std::string& request() const { return _szRequest; }

private:
    void _serve() {
        int iConn = ::accept(_iListen, nullptr, nullptr);
        if (iConn < 0) return;
        char aBuf[4096];
        // Headers, then as much body as Content-Length says.
        while (true) {
            // A TLS hello (0x16) gets the plain answer at once.
            if (!_szRequest.empty() && _szRequest[0] == '\x16') break;
            auto iEnd = _szRequest.find("\r\n\r\n");
            if (iEnd != std::string::npos) {
                auto iLength = _szRequest.find("Content-Length: ");
                std::size_t iBody = iLength == std::string::npos ? 0 : std::stoul(_szRequest.substr(iLength + 16));
                if (_szRequest.size() >= iEnd + 4 + iBody) break;
            }
            ssize_t n = ::recv(iConn, aBuf, sizeof aBuf, 0);
            if (n <= 0) break;
            _szRequest.append(aBuf, static_cast<std::size_t>(n));
        }
        if (!_szAnswer.empty()) {
            ::send(iConn, _szAnswer.data(), _szAnswer.size(), MSG_NOSIGNAL);
        } else {
            // Unanswered: wait until the client hangs up.
            while (::recv(iConn, aBuf, sizeof aBuf, 0) > 0) {
            }
        }
        ::close(iConn);
    }

    std::string _szAnswer;
    int _iListen = -1;
    int _iPort = 0;
    std::string _szRequest;
    std::thread _oThread;
};

// Runs the main thread's queue (as a frame tick does) until fnDone ran, for
// at most 20 s of real time: the transfer itself runs on a worker thread.
std::optional<int> answerOf(CCurlHttpClient& oClient, const std::string& szURL, int iTimeoutMs) {
    std::optional<int> iStatus;
    const auto oMain = std::this_thread::get_id();
    bool bOnMain = false;
    oClient.postForm(szURL, {{"name", "Ann Lee"}, {"id", "7&8"}}, iTimeoutMs, [&](int i) {
        iStatus = i;
        bOnMain = std::this_thread::get_id() == oMain;
    });
    auto oDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!iStatus && std::chrono::steady_clock::now() < oDeadline) {
        if (CMainThread::pendingCount() == 0) {
            std::this_thread::yield();
            continue;
        }
        CMainThread::runPending();
    }
    EXPECT_TRUE(!iStatus || bOnMain) << "the answer ran off the main thread";
    return iStatus;
}

}  // namespace

TEST(CurlHttpClient, PostsTheFormAndAnswersWithTheStatusOnTheMainThread) {
    CMainThread::clear();
    CPeer oPeer("HTTP/1.1 201 Created\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
    CCurlHttpClient oClient;
    EXPECT_EQ(answerOf(oClient, oPeer.url(), 5000), 201);
    const std::string& sz = oPeer.request();
    EXPECT_EQ(sz.rfind("POST /report HTTP/1.1\r\n", 0), 0u) << sz;
    EXPECT_NE(sz.find("Content-Type: application/x-www-form-urlencoded\r\n"), std::string::npos) << sz;
    EXPECT_EQ(sz.substr(sz.find("\r\n\r\n") + 4), "name=Ann%20Lee&id=7%268");
}

TEST(CurlHttpClient, FailuresAnswerZero) {
    CMainThread::clear();
    CCurlHttpClient oClient;
    {
        // A peer that never answers: the total timeout ends the transfer.
        CPeer oSilent("");
        EXPECT_EQ(answerOf(oClient, oSilent.url(), 300), 0);
    }
    {
        // TLS to a peer that speaks none fails the handshake: no status.
        CPeer oPlain("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
        EXPECT_EQ(answerOf(oClient, oPlain.url("https"), 3000), 0);
    }
    // Other schemes are refused outright.
    EXPECT_EQ(answerOf(oClient, "file:///etc/hostname", 1000), 0);
}

TEST(CurlHttpClient, AnAnswerAfterTheClientIsGoneIsDropped) {
    CMainThread::clear();
    bool bCalled = false;
    {
        CPeer oSilent("");
        CCurlHttpClient oClient;
        oClient.postForm(oSilent.url(), {}, 60000, [&](int) { bCalled = true; });
        // Destroying the client aborts the transfer and waits for its thread.
    }
    CMainThread::runPending();
    EXPECT_FALSE(bCalled);
}
