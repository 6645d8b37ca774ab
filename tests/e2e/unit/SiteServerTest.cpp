/*
 * Exercises the desktop site server from its pure helpers up to a live socket. Path lookup runs
 * against a real folder tree, and the not-found page, MIME types and origin comparison are checked
 * as plain functions on strings. The last fixture starts a server on a loopback port and talks raw
 * HTTP to it from the test's own thread, so no GLib main loop turns unless a test iterates it.
 */
#include "platform/desktop/SiteServer.h"
#include "platform/desktop/UrlOrigin.h"
#include "support/HeadlessTest.h"
#include "support/TempFolder.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <climits>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

class SiteLookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The root sits one level below the temporary folder, which leaves room beside it for
        // files that a lookup must not reach.
        _szRoot = _szBase + "/site";
        fs::create_directories(_szRoot + "/apps/games/a b");
        // A folder without an index.html: "/empty/" must come back as NotFound, not as a listing
        // or the folder itself.
        fs::create_directories(_szRoot + "/empty");
        write(_szRoot + "/index.html");
        write(_szRoot + "/apps/games/index.html");
        write(_szRoot + "/apps/games/a b/x.js");
        write(_szBase + "/secret.txt");
        // Its path begins with the same text as the root's ("…/site"), so a bare string-prefix
        // test would wrongly count it as inside.
        write(_szBase + "/site-other.txt");
        // One link leads out of the root and one stays inside; the first must be refused and the
        // second followed to its target.
        fs::create_symlink(_szBase + "/secret.txt", _szRoot + "/escape.txt");
        fs::create_symlink(_szRoot + "/apps/games/index.html", _szRoot + "/inside.html");
        char aReal[PATH_MAX];
        ASSERT_NE(::realpath(_szRoot.c_str(), aReal), nullptr);
        // Found files come back with links resolved, so the root is resolved too; otherwise the
        // expected paths would differ wherever the temporary folder is itself reached through a
        // link.
        _szRoot = aReal;
    }
    static void write(const std::string& sz) { std::ofstream(sz) << "x"; }

    // Must stay declared before _szBase, whose initialiser reads its path; members are initialised
    // in declaration order.
    CTempFolder _oBase{"zuna-site"};
    const std::string _szBase = _oBase.path();
    std::string _szRoot;
};

// Climbing out with "..", plain or percent-encoded, is a BadRequest, as are a NUL byte, a broken
// escape and a path without a leading slash. A link that leaves the root is NotFound instead,
// reported under the requested name and not its target.
TEST_F(SiteLookupTest, MapsPathsInsideTheFolder) {
    using E = CSiteServer::Lookup::EResult;
    const struct {
        const char* szPath;
        E eResult;
        const char* szFile;  // relative to the root, the redirect target, or the file looked for
    } aCases[] = {
        {"/", E::File, "/index.html"},
        {"/apps/games/", E::File, "/apps/games/index.html"},
        {"/apps/games", E::Redirect, "/apps/games/"},
        {"/apps//games/./index.html", E::File, "/apps/games/index.html"},
        {"/apps/games/a%20b/x.js", E::File, "/apps/games/a b/x.js"},
        {"/inside.html", E::File, "/apps/games/index.html"},
        {"/empty/", E::NotFound, "/empty/index.html"},
        {"/missing.html", E::NotFound, "/missing.html"},
        {"/apps//gone/./", E::NotFound, "/apps/gone/index.html"},
        {"/a%3Cb%3E.html", E::NotFound, "/a<b>.html"},
        {"/escape.txt", E::NotFound, "/escape.txt"},
        {"/../secret.txt", E::BadRequest, ""},
        {"/apps/../../secret.txt", E::BadRequest, ""},
        {"/%2e%2e/secret.txt", E::BadRequest, ""},
        {"/apps%2f..%2f..%2fsecret.txt", E::BadRequest, ""},
        {"/a%00b", E::BadRequest, ""},
        {"/%zz", E::BadRequest, ""},
        {"relative", E::BadRequest, ""},
        {"/../site-other.txt", E::BadRequest, ""},
    };
    for (const auto& c : aCases) {
        auto o = CSiteServer::lookup(_szRoot, c.szPath);
        EXPECT_EQ(o.eResult, c.eResult) << c.szPath;
        // Each result fills its own field. A file is an absolute path under the root, while a
        // redirect target and the file looked for are site paths after decoding and tidying:
        // "/apps//gone/./" is reported as "/apps/gone/index.html".
        if (c.eResult == E::File) {
            EXPECT_EQ(o.szFile, _szRoot + c.szFile) << c.szPath;
        }
        if (c.eResult == E::Redirect) {
            EXPECT_EQ(o.szLocation, c.szFile) << c.szPath;
        }
        if (c.eResult == E::NotFound) {
            EXPECT_EQ(o.szLookedFor, c.szFile) << c.szPath;
        }
    }
}

TEST(SiteServer, NotFoundPageNamesTheFileEscaped) {
    const std::string szPage = CSiteServer::notFoundPage("/a/<script>x&\"y\"</script>.html", false);
    EXPECT_NE(szPage.find("<code>/a/&lt;script&gt;x&amp;&quot;y&quot;&lt;/script&gt;.html</code>"), std::string::npos)
        << szPage;
    // The requested path is echoed into the page, so markup in it has to arrive as text and never
    // as a live tag.
    EXPECT_EQ(szPage.find("<script>"), std::string::npos);
    // The home page hint depends on the second argument: absent for false here, present for true
    // below.
    EXPECT_EQ(szPage.find("home page"), std::string::npos);
    // Bytes that are no UTF-8 do not reach the page as they are.
    EXPECT_EQ(CSiteServer::notFoundPage("/\xff.html", false).find('\xff'), std::string::npos);
    EXPECT_NE(CSiteServer::notFoundPage("/apps/zuna-games/index.html", true).find("home page of this build"),
              std::string::npos);
}

TEST(SiteServer, MimeTypesByExtension) {
    // The extension is matched without regard to case.
    EXPECT_STREQ(CSiteServer::mimeType("/a/index.HTML"), "text/html; charset=utf-8");
    EXPECT_STREQ(CSiteServer::mimeType("/a/game.js"), "text/javascript; charset=utf-8");
    EXPECT_STREQ(CSiteServer::mimeType("/a/art.svg"), "image/svg+xml");
    EXPECT_STREQ(CSiteServer::mimeType("/a/s.wav"), "audio/wav");
    EXPECT_STREQ(CSiteServer::mimeType("/a/m.wasm"), "application/wasm");
    // The dot belongs to the folder "a.d", not to the file name, so the type falls back to plain
    // bytes.
    EXPECT_STREQ(CSiteServer::mimeType("/a.d/noext"), "application/octet-stream");
}

TEST(UrlOrigin, ComparesSchemeHostAndPort) {
    auto oHome = CUrlOrigin::of("http://127.0.0.1:8765/apps/zuna-games/");
    ASSERT_TRUE(oHome);
    EXPECT_EQ(oHome->text(), "http://127.0.0.1:8765");
    EXPECT_TRUE(oHome->isLoopback());
    const std::pair<const char*, bool> aSame[] = {
        {"http://127.0.0.1:8765/other/page.html?x=1#y", true},
        {"HTTP://127.0.0.1:8765/", true},
        {"http://127.0.0.1:8766/apps/zuna-games/", false},
        {"http://localhost:8765/apps/zuna-games/", false},
        {"https://127.0.0.1:8765/", false},
        {"http://127.0.0.1/", false},
    };
    for (const auto& [szURL, bSame] : aSame) {
        auto o = CUrlOrigin::of(szURL);
        ASSERT_TRUE(o) << szURL;
        EXPECT_EQ(*o == *oHome, bSame) << szURL;
    }
    EXPECT_EQ(CUrlOrigin::of("https://Example.com/x")->text(), "https://example.com");
    // The scheme's default port is dropped from the text, so ":80" and no port read alike.
    EXPECT_EQ(CUrlOrigin::of("http://example.com:80/")->text(), "http://example.com");
    // URLs without a host have no origin and give an empty result, as does text that is no URL.
    EXPECT_FALSE(CUrlOrigin::of("about:blank"));
    EXPECT_FALSE(CUrlOrigin::of("data:text/html,hi"));
    EXPECT_FALSE(CUrlOrigin::of("file:///etc/passwd"));
    EXPECT_FALSE(CUrlOrigin::of("not a url"));
    EXPECT_FALSE(CUrlOrigin::of("http://example.com/")->isLoopback());
}

// The server answers from its own thread: a main thread that runs no loop
// (a frame being drawn, a long handler) holds no page back; its log lines
// wait for the main loop.
class SiteServerTest : public CHeadlessTest {
protected:
    void SetUp() override {
        CHeadlessTest::SetUp();
        std::ofstream(_oSite.path() + "/index.html") << "<p>home</p>";
        // A port the kernel picks, free a moment ago.
        const int iProbe = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port stays zero from the initialiser, which asks bind for any free one; getsockname
        // then tells which was given.
        sockaddr_in oAddr{};
        oAddr.sin_family = AF_INET;
        oAddr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t iLen = sizeof oAddr;
        ASSERT_EQ(::bind(iProbe, reinterpret_cast<sockaddr*>(&oAddr), sizeof oAddr), 0);
        ASSERT_EQ(::getsockname(iProbe, reinterpret_cast<sockaddr*>(&oAddr), &iLen), 0);
        _iPort = ntohs(oAddr.sin_port);
        ::close(iProbe);
        std::string szError;
        ASSERT_TRUE(_oServer.start(_oSite.path(), "http://127.0.0.1:" + std::to_string(_iPort) + "/", szError))
            << szError;
    }

    // The whole answer to a GET of szPath ("" when none came within 10 s).
    std::string get(const std::string& szPath) const {
        // Blocks the calling thread throughout and never turns the main loop, which the tests
        // below rely on.
        const int iSocket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in oAddr{};
        oAddr.sin_family = AF_INET;
        oAddr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        oAddr.sin_port = htons(static_cast<uint16_t>(_iPort));
        std::string szAnswer;
        // A refused connection skips the exchange and leaves the answer empty, which is how a
        // stopped server shows.
        if (::connect(iSocket, reinterpret_cast<sockaddr*>(&oAddr), sizeof oAddr) == 0) {
            const std::string szRequest = "GET " + szPath + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
            (void)!::write(iSocket, szRequest.data(), szRequest.size());
            pollfd oPoll{iSocket, POLLIN, 0};
            char a[4096];
            ssize_t n = 0;
            // Reads until the server closes the connection, an error occurs or 10 s pass in
            // silence. The limit applies to each wait, not to the whole answer, and what had
            // arrived by then is kept.
            while (::poll(&oPoll, 1, 10000) > 0 && (n = ::read(iSocket, a, sizeof a)) > 0)
                szAnswer.append(a, static_cast<std::size_t>(n));
        }
        ::close(iSocket);
        return szAnswer;
    }

    CTempFolder _oSite{"zuna-served"};
    // Declared after the folder it serves, so it is destroyed first.
    CSiteServer _oServer;
    int _iPort = 0;
};

TEST_F(SiteServerTest, AnswersWhileTheMainLoopDoesNotRun) {
    const std::string szPage = get("/");
    EXPECT_NE(szPage.find(" 200 OK"), std::string::npos) << szPage;
    EXPECT_NE(szPage.find("<p>home</p>"), std::string::npos) << szPage;

    // The 404 arrives while its log line is still queued, so the absence check must come before
    // the first loop iteration.
    const std::string szMissing = get("/gone.html");
    EXPECT_NE(szMissing.find(" 404 "), std::string::npos) << szMissing;
    EXPECT_FALSE(logContains("site server has no /gone.html"));  // written by the main loop only
    // Turns the default context without blocking, at most 100 times, and stops as soon as the line
    // appears.
    for (int i = 0; i < 100 && !logContains("site server has no /gone.html"); ++i)
        g_main_context_iteration(nullptr, FALSE);
    EXPECT_TRUE(logContains("simulator: site server has no /gone.html")) << logText();
}

TEST_F(SiteServerTest, StopsAndStartsAgainOnTheSamePort) {
    // The same object is stopped and started again, so stop must release the port and leave the
    // server reusable.
    _oServer.stop();
    EXPECT_EQ(get("/"), "");  // nobody listens
    std::string szError;
    ASSERT_TRUE(_oServer.start(_oSite.path(), "http://127.0.0.1:" + std::to_string(_iPort) + "/", szError)) << szError;
    EXPECT_NE(get("/").find("<p>home</p>"), std::string::npos);
    // A second server cannot take the port, and says why.
    CSiteServer oSecond;
    // The restarted server still holds the port, so start must return false and fill szError.
    EXPECT_FALSE(oSecond.start(_oSite.path(), "http://127.0.0.1:" + std::to_string(_iPort) + "/", szError));
    EXPECT_NE(szError.find("already in use"), std::string::npos) << szError;
}
