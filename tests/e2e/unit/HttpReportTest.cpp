// The user-info report as a real HTTP form POST: CCurlHttpClient against a
// loopback server of this test, which checks the form field by field; an
// endpoint that refuses the connection and one that never answers end with a
// failure on the main thread, and nothing hangs.
#include "platform/desktop/CurlHttpClient.h"
#include "platform/scene/Scene.h"
#include "services/CFacebookManager.h"
#include "support/HeadlessTest.h"

#include "core/settings.h"

#include <gtest/gtest.h>

#ifdef ZUNA_TEST_TLS
#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#endif

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;

#ifndef ZUNA_TEST_TLS
// The OpenSSL headers are left out of this build, but the server still takes and stores an SSL_CTX
// pointer. An incomplete type is enough for that.
typedef struct ssl_ctx_st SSL_CTX;
#endif

// A one-thread HTTP/1.1 server on 127.0.0.1 at a free port. Answering: every
// request gets "200 OK". Silent: requests are read and never answered; the
// connection stays open until the server stops. With a TLS context it speaks
// https, and counts the handshakes that failed.
class CLoopbackServer {
public:
    enum class EMode { Answering, Silent };
    struct Request {
        std::string szMethod;
        std::string szPath;
        std::vector<std::string> aHeaders;
        std::string szBody;
        // The name is compared without regard to case and the first match wins; an absent header
        // gives an empty string. "Content-Length: 7" is cut at the colon and the spaces after it
        // are skipped, which leaves "7".
        std::string header(const std::string& szName) const {
            for (const std::string& sz : aHeaders) {
                const std::size_t iColon = sz.find(':');
                if (iColon == std::string::npos || !equalNoCase(sz.substr(0, iColon), szName)) continue;
                return sz.substr(sz.find_first_not_of(' ', iColon + 1));
            }
            return {};
        }
    };

    // Port 0 lets the kernel choose, and getsockname reads the choice back. The socket listens
    // before the thread starts, so a client may connect as soon as the constructor returns. If
    // listening fails, no thread is started and the port stays 0.
    explicit CLoopbackServer(EMode eMode, SSL_CTX* pTls = nullptr) : _eMode(eMode), _pTls(pTls) {
        _iListen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in oAddr{};
        oAddr.sin_family = AF_INET;
        oAddr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t iLen = sizeof(oAddr);
        if (::bind(_iListen, reinterpret_cast<sockaddr*>(&oAddr), iLen) != 0 || ::listen(_iListen, 4) != 0 ||
            ::getsockname(_iListen, reinterpret_cast<sockaddr*>(&oAddr), &iLen) != 0) {
            ADD_FAILURE() << "loopback server could not listen";
            return;
        }
        _iPort = ntohs(oAddr.sin_port);
        _oThread = std::thread([this] { _serve(); });
    }
    // The order matters: the flag ends the waits of the thread, the join makes sure it no longer
    // uses a descriptor, and only then are the sockets closed.
    ~CLoopbackServer() {
        _bStop = true;
        if (_oThread.joinable()) _oThread.join();
        for (int iFd : _aOpen) ::close(iFd);
        if (_iListen >= 0) ::close(_iListen);
    }

    std::string origin() const {
        return (_pTls ? "https" : "http") + std::string("://127.0.0.1:") + std::to_string(_iPort);
    }
    int failedHandshakes() const { return _iFailedHandshakes; }
    // Returns a copy made under the lock, since the server thread may append while a test is
    // looking.
    std::vector<Request> requests() {
        std::lock_guard<std::mutex> oLock(_oMutex);
        return _aRequests;
    }

    static bool equalNoCase(const std::string& a, const std::string& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
                return false;
        return true;
    }

private:
    // Waits for iFd to be readable, giving up when the server stops.
    bool _readable(int iFd) {
        // Polls in slices of 20 ms so that a stop is noticed soon. A closed peer also counts as
        // ready; the read that follows then reports the end.
        pollfd oPoll{iFd, POLLIN, 0};
        while (!_bStop) {
            const int iReady = ::poll(&oPoll, 1, 20);
            if (iReady > 0) return true;
            if (iReady < 0) return false;
        }
        return false;
    }

    // Handles one connection at a time and one request on each. The descriptor stays in _aOpen
    // until the destructor, also after an answer, so a client learns the end of the body from
    // Content-Length and not from a closed socket.
    void _serve() {
        while (_readable(_iListen)) {
            const int iFd = ::accept(_iListen, nullptr, nullptr);
            if (iFd < 0) continue;
            _aOpen.push_back(iFd);
            if (!_startTls(iFd)) continue;
            Request oRequest;
            const bool bRead = _read(iFd, oRequest);
            // Stored before the answer goes out: a client that has received its 200 can count on
            // finding the request in requests().
            if (bRead) {
                std::lock_guard<std::mutex> oLock(_oMutex);
                _aRequests.push_back(oRequest);
            }
            if (bRead && _eMode == EMode::Answering) {
                static const std::string s_szAnswer =
                    "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
                _send(iFd, s_szAnswer);
            }
            _endTls();
        }
    }

#ifdef ZUNA_TEST_TLS
    // Returns true when the connection is ready for _read, at once if there is no TLS context. A
    // failed handshake is counted and its session freed, and _serve goes on to the next
    // connection.
    bool _startTls(int iFd) {
        if (!_pTls) return true;
        timeval oTimeout{3, 0};  // a client that stops mid-handshake cannot hold the thread
        ::setsockopt(iFd, SOL_SOCKET, SO_RCVTIMEO, &oTimeout, sizeof(oTimeout));
        _pSsl = SSL_new(_pTls);
        SSL_set_fd(_pSsl, iFd);
        if (SSL_accept(_pSsl) == 1) return true;
        ++_iFailedHandshakes;
        _endTls();
        return false;
    }
    // Frees the session but not the socket, which SSL_set_fd leaves to its owner; the destructor
    // closes it. Also called on plain connections, where the pointer is null.
    void _endTls() {
        if (_pSsl) SSL_free(_pSsl);
        _pSsl = nullptr;
    }
    ssize_t _receive(int iFd, char* pBuffer, std::size_t iSize) {
        // No poll before a TLS read: OpenSSL may already hold decrypted bytes that poll cannot see
        // on the socket. The receive timeout set in _startTls bounds the wait instead.
        if (_pSsl) return SSL_read(_pSsl, pBuffer, static_cast<int>(iSize));
        return _readable(iFd) ? ::read(iFd, pBuffer, iSize) : -1;
    }
    void _send(int iFd, const std::string& sz) {
        if (_pSsl)
            SSL_write(_pSsl, sz.data(), static_cast<int>(sz.size()));
        else
            (void)!::write(iFd, sz.data(), sz.size());
    }
    SSL* _pSsl = nullptr;
#else
    bool _startTls(int) { return true; }
    void _endTls() {}
    ssize_t _receive(int iFd, char* pBuffer, std::size_t iSize) {
        return _readable(iFd) ? ::read(iFd, pBuffer, iSize) : -1;
    }
    void _send(int iFd, const std::string& sz) { (void)!::write(iFd, sz.data(), sz.size()); }
#endif

    // Collects bytes until the header and the announced body are complete. Returns false if the
    // peer closes, a read fails or the server stops first, and _serve then drops the request.
    bool _read(int iFd, Request& oRequest) {
        std::string szData;
        std::size_t iHeaderEnd = std::string::npos;
        // Stays 0 until the header is parsed. With the blank line found at 100 and a length of 7,
        // the loop goes on until 100 + 4 + 7 = 111 bytes are there.
        std::size_t iLength = 0;
        char aBuffer[4096];
        while (iHeaderEnd == std::string::npos || szData.size() < iHeaderEnd + 4 + iLength) {
            const ssize_t iRead = _receive(iFd, aBuffer, sizeof(aBuffer));
            if (iRead <= 0) return false;
            szData.append(aBuffer, static_cast<std::size_t>(iRead));
            // Searches all the data so far, not just the new chunk, because the blank line may be
            // split between two reads. The first test keeps the header from being parsed twice.
            if (iHeaderEnd == std::string::npos && (iHeaderEnd = szData.find("\r\n\r\n")) != std::string::npos) {
                std::size_t iLineStart = 0;
                while (iLineStart < iHeaderEnd) {
                    const std::size_t iLineEnd = szData.find("\r\n", iLineStart);
                    const std::string szLine = szData.substr(iLineStart, iLineEnd - iLineStart);
                    // The path lies between the first and the last space: in "POST /x HTTP/1.1"
                    // these are at 4 and 7, so 7 - 4 - 1 = 2 characters are taken from 5.
                    if (iLineStart == 0) {
                        const std::size_t iSpace = szLine.find(' ');
                        oRequest.szMethod = szLine.substr(0, iSpace);
                        oRequest.szPath = szLine.substr(iSpace + 1, szLine.rfind(' ') - iSpace - 1);
                    } else {
                        oRequest.aHeaders.push_back(szLine);
                    }
                    // The last header line ends at iHeaderEnd itself, so the search for a line end
                    // always succeeds and this step takes iLineStart past the loop's limit.
                    iLineStart = iLineEnd + 2;
                }
                // The leading zero turns a missing header into "0", where std::stoul would throw
                // on an empty string; "07" is still read as decimal 7.
                iLength = std::stoul("0" + oRequest.header("Content-Length"));
            }
        }
        oRequest.szBody = szData.substr(iHeaderEnd + 4, iLength);
        return true;
    }

    EMode _eMode;
    SSL_CTX* _pTls = nullptr;
    // Atomic because the server thread counts while the test thread polls it.
    std::atomic<int> _iFailedHandshakes{0};
    int _iListen = -1;
    int _iPort = 0;
    std::atomic<bool> _bStop{false};
    std::thread _oThread;
    std::vector<int> _aOpen;  // server thread only, until it is joined
    std::mutex _oMutex;
    std::vector<Request> _aRequests;
};

// A form body decoded: name=value pairs in order ("+" is a space, %XX a byte).
std::vector<std::pair<std::string, std::string>> decodeForm(const std::string& szBody) {
    auto decode = [](const std::string& sz) {
        std::string szOut;
        for (std::size_t i = 0; i < sz.size(); ++i) {
            if (sz[i] == '+') {
                szOut += ' ';
            } else if (sz[i] == '%' && i + 2 < sz.size()) {
                // "%2B" becomes byte 0x2B, a plus sign. A percent sign without two characters
                // after it is kept as it is.
                szOut += static_cast<char>(std::stoi(sz.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                szOut += sz[i];
            }
        }
        return szOut;
    };
    std::vector<std::pair<std::string, std::string>> aFields;
    std::size_t iStart = 0;
    while (iStart <= szBody.size() && !szBody.empty()) {
        // The body is split at the raw separators before anything is decoded, so an escaped %26 or
        // %3D stays inside its value. For the last pair find gives npos, which min turns into the
        // end of the body; iStart then passes the size and the loop ends.
        const std::size_t iEnd = std::min(szBody.find('&', iStart), szBody.size());
        const std::string szPair = szBody.substr(iStart, iEnd - iStart);
        const std::size_t iEq = szPair.find('=');
        aFields.emplace_back(decode(szPair.substr(0, iEq)),
                             iEq == std::string::npos ? std::string() : decode(szPair.substr(iEq + 1)));
        iStart = iEnd + 1;
    }
    return aFields;
}

// An address on the loopback where nothing listens: a port bound and given up.
std::string refusingOrigin() {
    const int iFd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in oAddr{};
    oAddr.sin_family = AF_INET;
    oAddr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t iLen = sizeof(oAddr);
    ::bind(iFd, reinterpret_cast<sockaddr*>(&oAddr), iLen);
    ::getsockname(iFd, reinterpret_cast<sockaddr*>(&oAddr), &iLen);
    ::close(iFd);
    return "http://127.0.0.1:" + std::to_string(ntohs(oAddr.sin_port));
}

// Sends the shell's posts to the loopback server instead, keeping the path:
// the report's endpoint is an https address of the product's site.
class CLoopbackRedirect : public IHttpClient {
public:
    // Keeps only a reference, so the real client must outlive this object.
    CLoopbackRedirect(IHttpClient& oReal, std::string szOrigin) : _oReal(oReal), _szOrigin(std::move(szOrigin)) {}
    void postForm(const std::string& szURL, const Fields& aFields, int iTimeoutMs,
                  std::function<void(int)> fnDone) override {
        aAskedURLs.push_back(szURL);
        const std::size_t iHost = szURL.find("://");
        const std::size_t iPath = iHost == std::string::npos ? std::string::npos : szURL.find('/', iHost + 3);
        _oReal.postForm(_szOrigin + (iPath == std::string::npos ? "/" : szURL.substr(iPath)), aFields, iTimeoutMs,
                        std::move(fnDone));
    }
    std::vector<std::string> aAskedURLs;

private:
    IHttpClient& _oReal;
    std::string _szOrigin;
};

class HttpReportTest : public CHeadlessTest {
protected:
    // Runs frames whenever a hand-over to the main thread is waiting, until
    // fnDone holds or a real-time limit passes (the transfer runs on real time).
    bool runUntil(const std::function<bool()>& fnDone, std::chrono::milliseconds iLimit = 10s) {
        const auto tEnd = std::chrono::steady_clock::now() + iLimit;
        // The condition is tested before the clock, so one that already holds succeeds at once.
        // Without pending work no frame runs, and waiting for the network does not move the game
        // on.
        while (!fnDone()) {
            if (std::chrono::steady_clock::now() > tEnd) return false;
            if (CMainThread::pendingCount() > 0)
                advanceFrames(1);
            else
                std::this_thread::yield();
        }
        return true;
    }

    // Posts one form with oClient and waits for its answer; the answer must
    // come on this (the main) thread, through the main-thread queue.
    int postAndWait(CCurlHttpClient& oClient, const std::string& szURL, int iTimeoutMs) {
        const std::thread::id oMain = std::this_thread::get_id();
        // Empty until the callback runs, which keeps "no answer yet" apart from a status of 0.
        std::optional<int> iStatus;
        std::thread::id oAnsweredOn;
        oClient.postForm(szURL, {{"a", "login"}}, iTimeoutMs, [&](int i) {
            iStatus = i;
            oAnsweredOn = std::this_thread::get_id();
        });
        // Even an immediate failure must not call back from inside postForm: the answer has to
        // wait for a frame run by runUntil.
        EXPECT_FALSE(iStatus.has_value()) << "answered before the transfer ran";
        EXPECT_TRUE(runUntil([&] { return iStatus.has_value(); })) << "no answer to the post";
        EXPECT_EQ(oAnsweredOn, oMain);
        // -1 marks an answer that never came, so it cannot pass for the 0 of a failed transfer.
        return iStatus.value_or(-1);
    }
};

TEST_F(HttpReportTest, TheLoginReportReachesTheServerAsAFormFieldByField) {
    CLoopbackServer oServer(CLoopbackServer::EMode::Answering);
    CCurlHttpClient oCurl;
    CLoopbackRedirect oRedirect(oCurl, oServer.origin());
    // Starts from the services already installed and swaps only the HTTP client, so the rest of
    // the headless platform stays in use. This is done before the component exists.
    CPlatform::Services oServices = platform().services();
    oServices.pHttp = &oRedirect;
    CPlatform::install(oServices);
    const std::string szOS = "Android OS 13 / API-33 (TP1A.220624.014)";
    device().setOperatingSystem(szOS);

    Ref<CGameObject> oObject = CGameObject::create("FacebookManager");
    oObject->addComponent<CFacebookManager>();
    advanceFrames(1);
    const std::string szEmail = "ann+games&more=1@example.com";
    int iAnswers = 0;
    platform().facebook().setInitialized(true);
    // The login goes step by step: the request, the granted permissions, then the two graph
    // answers. The callback counts once, after both answers are in and a frame has run.
    CFacebookManager::s_oFacebookManager->accessWithFacebook(
        CFacebookManager::LoginCallback::free([&](const CFacebookResult&) { ++iAnswers; }));
    ASSERT_TRUE(platform().facebook().grantLogin({"public_profile", "email"}));
    advanceFrames(1);
    platform().facebook().succeedGraph("name", std::string("Ann"));
    platform().facebook().succeedGraph("email", szEmail);
    advanceFrames(1);
    ASSERT_EQ(iAnswers, 1);
    ASSERT_EQ(oRedirect.aAskedURLs, std::vector<std::string>{settings::GATHER_INFO_API_URL});

    // The login is already answered at this point, but the post runs on its own thread, so its
    // arrival has to be waited for.
    ASSERT_TRUE(runUntil([&] { return !oServer.requests().empty(); })) << "the report never arrived";
    // Copied, because requests() returns a temporary vector that is gone after this statement.
    const CLoopbackServer::Request oRequest = oServer.requests()[0];
    EXPECT_EQ(oRequest.szMethod, "POST");
    // "/mobileusers/" has 13 characters. The size is tested first so that the subtraction cannot
    // wrap around on a shorter path.
    EXPECT_TRUE(oRequest.szPath.size() >= 13 && oRequest.szPath.substr(oRequest.szPath.size() - 13) == "/mobileusers/")
        << oRequest.szPath;
    EXPECT_EQ(oRequest.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(decodeForm(oRequest.szBody), (std::vector<std::pair<std::string, std::string>>{
                                               {"a", "login"},
                                               {"email", szEmail},
                                               {"so", szOS},
                                               {"game", settings::GAME_NAME},
                                               {"ip", ""},
                                           }));
    // "+", "&" and "=" of the address are escaped, not taken for form syntax.
    EXPECT_NE(oRequest.szBody.find("email=ann%2Bgames%26more%3D1%40example.com&"), std::string::npos)
        << oRequest.szBody;
    EXPECT_EQ(oServer.requests().size(), 1u);
    // The user's address must not show up in the log.
    for (const std::string& szLine : logLines()) EXPECT_EQ(szLine.find("ann+games"), std::string::npos) << szLine;
}

TEST_F(HttpReportTest, ARefusedConnectionFailsOnTheMainThread) {
    CCurlHttpClient oCurl;
    // 0 is the status of a transfer that got no HTTP response.
    EXPECT_EQ(postAndWait(oCurl, refusingOrigin() + "/api/mobileusers/", 5000), 0);
}

TEST_F(HttpReportTest, FinishedTransfersDoNotPileUpThreads) {
    CCurlHttpClient oCurl;
    for (int i = 0; i < 20; ++i) EXPECT_EQ(postAndWait(oCurl, refusingOrigin() + "/api/mobileusers/", 5000), 0);
    // Each post joined the worker before it: only the last one is left.
    EXPECT_EQ(oCurl.workerCount(), 1u);
}

TEST_F(HttpReportTest, AnEndpointThatNeverAnswersIsEndedByTheTimeout) {
    CLoopbackServer oServer(CLoopbackServer::EMode::Silent);
    CCurlHttpClient oCurl;
    const auto tStart = std::chrono::steady_clock::now();
    EXPECT_EQ(postAndWait(oCurl, oServer.origin() + "/api/mobileusers/", 300), 0);
    // 5 s is far above the 300 ms timeout, yet below the 10 s after which runUntil would give up.
    EXPECT_LT(std::chrono::steady_clock::now() - tStart, 5s) << "the timeout did not end the transfer";
    EXPECT_EQ(oServer.requests().size(), 1u) << "the request reached the server before it gave up";
}

TEST_F(HttpReportTest, AClientDestroyedMidTransferDropsTheAnswer) {
    CLoopbackServer oServer(CLoopbackServer::EMode::Silent);
    // Declared outside the block, so the callback's target outlives the client.
    bool bAnswered = false;
    {
        CCurlHttpClient oCurl;
        oCurl.postForm(oServer.origin() + "/api/mobileusers/", {{"a", "login"}}, 60000, [&](int) { bAnswered = true; });
        // Waits until the server has the request, so that the client is destroyed while it is
        // waiting for the answer and not before it has connected.
        ASSERT_TRUE(runUntil([&] { return !oServer.requests().empty(); }));
    }  // aborts the transfer and joins its thread well before the minute is up
    // An answer still queued for the main thread would be delivered in these frames.
    advanceFrames(2);
    EXPECT_FALSE(bAnswered);
}

#ifdef ZUNA_TEST_TLS
// A TLS context with a fresh self-signed certificate for 127.0.0.1: trusted by
// nobody, so a client that verifies its peer must refuse it.
class CSelfSignedTls {
public:
    CSelfSignedTls() {
        EVP_PKEY* pKey = EVP_EC_gen("P-256");
        X509* pCert = X509_new();
        ASN1_INTEGER_set(X509_get_serialNumber(pCert), 1);
        // Valid from now for 3600 seconds, so the dates give no reason to refuse it.
        X509_gmtime_adj(X509_getm_notBefore(pCert), 0);
        X509_gmtime_adj(X509_getm_notAfter(pCert), 3600);
        X509_set_pubkey(pCert, pKey);
        X509_NAME* pName = X509_get_subject_name(pCert);
        X509_NAME_add_entry_by_txt(pName, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                                   -1, 0);
        // The issuer is the subject itself and the signature below uses the certificate's own key,
        // which makes it self-signed.
        X509_set_issuer_name(pCert, pName);
        X509_sign(pCert, pKey, EVP_sha256());
        pContext = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate(pContext, pCert);
        SSL_CTX_use_PrivateKey(pContext, pKey);
        // The context holds its own references to the certificate and the key, so both can be
        // released here.
        X509_free(pCert);
        EVP_PKEY_free(pKey);
    }
    ~CSelfSignedTls() { SSL_CTX_free(pContext); }
    SSL_CTX* pContext = nullptr;
};

// The same server answers a client that skips verification, so the refusal
// below is the client's check, not a broken server.
TEST_F(HttpReportTest, AnHttpsEndpointWithAnUntrustedCertificateIsRefused) {
    CSelfSignedTls oTls;
    ASSERT_NE(oTls.pContext, nullptr);
    // Declared after oTls, so the server and its thread are gone before the context is freed.
    CLoopbackServer oServer(CLoopbackServer::EMode::Answering, oTls.pContext);

    CURL* pCurl = curl_easy_init();
    const std::string szURL = oServer.origin() + "/api/mobileusers/";
    curl_easy_setopt(pCurl, CURLOPT_URL, szURL.c_str());
    curl_easy_setopt(pCurl, CURLOPT_POSTFIELDS, "a=login");
    curl_easy_setopt(pCurl, CURLOPT_SSL_VERIFYPEER, 0L);
    curl_easy_setopt(pCurl, CURLOPT_SSL_VERIFYHOST, 0L);
    curl_easy_setopt(pCurl, CURLOPT_TIMEOUT_MS, 5000L);
    // Swallows the body, which curl would otherwise print to stdout. Returning a count other than
    // n * m would make the transfer fail. The plus sign turns the lambda into the plain function
    // pointer that this variadic call needs.
    curl_easy_setopt(
        pCurl, CURLOPT_WRITEFUNCTION, +[](char*, size_t n, size_t m, void*) { return n * m; });
    ASSERT_EQ(curl_easy_perform(pCurl), CURLE_OK) << "the test's own https server does not work";
    curl_easy_cleanup(pCurl);
    ASSERT_EQ(oServer.requests().size(), 1u);

    CCurlHttpClient oClient;
    EXPECT_EQ(postAndWait(oClient, szURL, 5000), 0);
    // Still the one request from the client that skipped verification.
    EXPECT_EQ(oServer.requests().size(), 1u) << "the form went to an unverified peer";
    // The server thread may count the failed handshake a little after the client has given up,
    // hence the wait. The first client's handshake succeeded, so the count must be exactly 1.
    EXPECT_TRUE(runUntil([&] { return oServer.failedHandshakes() == 1; }));
}
#endif

}  // namespace
