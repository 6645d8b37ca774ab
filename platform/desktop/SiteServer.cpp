/*
 * Answers GET and HEAD requests with the files of one folder, from a thread that owns the soup
 * server. start() settles the root and the home file, starts that thread and waits on a promise
 * until the port is taken or refused. Each request then goes through _onRequest() to _serve(),
 * which lets lookup() turn the path into an outcome and sends the matching answer. stop() hands
 * the shutdown to the same thread and joins it before the loop and context are freed.
 */
#include "platform/desktop/SiteServer.h"

#include "platform/Platform.h"
#include "platform/desktop/UrlOrigin.h"

#include <libsoup/soup.h>

#include <pthread.h>
#include <sys/stat.h>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <future>

namespace {

// Resolves links and dots to an absolute path. Any failure, a missing file included, gives an
// empty string, which the callers take as "not there".
std::string realPath(const std::string& szPath) {
    char aBuf[PATH_MAX];
    if (!::realpath(szPath.c_str(), aBuf)) return {};
    return aBuf;
}

// Both paths must already be resolved, and szRoot must not be empty because back() is called on
// it. The "/" added to the prefix keeps "/srv/site2" from counting as inside "/srv/site"; a root
// of "/" already ends in one.
bool isInside(const std::string& szRoot, const std::string& szPath) {
    if (szPath == szRoot) return true;
    std::string szPrefix = szRoot.back() == '/' ? szRoot : szRoot + "/";
    return szPath.compare(0, szPrefix.size(), szPrefix) == 0;
}

bool isDir(const std::string& sz) {
    struct stat st {};
    return ::stat(sz.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
bool isFile(const std::string& sz) {
    struct stat st {};
    return ::stat(sz.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

CSiteServer::~CSiteServer() { stop(); }

// The first stop() matters on a restart: a running server thread reads _szRoot and _szHomeFile
// without a lock, so it has to be gone before they change.
bool CSiteServer::start(const std::string& szFolder, const std::string& szHomePage, std::string& szError) {
    stop();
    _szRoot = realPath(szFolder);
    if (_szRoot.empty() || !isDir(_szRoot)) {
        szError = "the site folder " + szFolder + " does not exist";
        return false;
    }
    // lookup() fills szLookedFor before it asks the disk, so this works even when the home page is
    // missing. A path of "/apps/x/" gives "/apps/x/index.html"; a refused path leaves it empty.
    _szHomeFile = lookup(_szRoot, pathOf(szHomePage)).szLookedFor;
    auto oOrigin = CUrlOrigin::of(szHomePage);
    if (!oOrigin || oOrigin->szScheme != "http" || !oOrigin->isLoopback()) {
        szError = "the home page " + szHomePage + " is not a plain http address on this machine";
        return false;
    }

    // The thread listens, answers whether it could, then serves until stop().
    _pContext = g_main_context_new();
    // The context and loop are made before the thread starts, so stop() has both to release even
    // when listening fails.
    _pLoop = g_main_loop_new(_pContext, FALSE);
    std::promise<std::string> oListening;
    std::future<std::string> oResult = oListening.get_future();
    _oThread = std::thread([this, oOrigin = *oOrigin, oListening = std::move(oListening)]() mutable {
        pthread_setname_np(pthread_self(), "site server");
        // libsoup attaches its sources to the thread's default context, so this has to come before
        // _listen(); otherwise requests would be handled on the main loop.
        g_main_context_push_thread_default(_pContext);
        std::string szProblem = _listen(oOrigin);
        // Worked out before the text is moved into the promise, after which szProblem can no
        // longer be relied on.
        const bool bServing = szProblem.empty();
        oListening.set_value(std::move(szProblem));
        if (bServing) g_main_loop_run(_pLoop);
        g_main_context_pop_thread_default(_pContext);
    });
    // Blocks the caller until the thread has tried to listen. An empty text means success, so
    // szError is also cleared then; on failure stop() joins the thread, which has skipped its
    // loop, and frees the loop and context.
    szError = oResult.get();
    if (!szError.empty()) {
        stop();
        return false;
    }
    return true;
}

// Must run on the server's thread with its context pushed. An empty result leaves _pServer
// listening; otherwise the server has been released and _pServer is null again.
std::string CSiteServer::_listen(const CUrlOrigin& oOrigin) {
    _pServer = soup_server_new("server-header", "zuna-shell-simulator", nullptr);
    // The null path registers the handler for all request paths, leaving lookup() to decide what
    // each one names.
    soup_server_add_handler(_pServer, nullptr, &CSiteServer::_onRequest, this, nullptr);

    GError* pError = nullptr;
    gboolean bOk = FALSE;
    if (oOrigin.szHost == "localhost") {
        bOk = soup_server_listen_local(_pServer, oOrigin.iPort, SoupServerListenOptions(0), &pError);
    } else {
        GInetAddress* pAddr = g_inet_address_new_from_string(oOrigin.szHost.c_str());
        if (pAddr) {
            GSocketAddress* pSock = g_inet_socket_address_new(pAddr, static_cast<guint16>(oOrigin.iPort));
            bOk = soup_server_listen(_pServer, pSock, SoupServerListenOptions(0), &pError);
            g_object_unref(pSock);
            g_object_unref(pAddr);
        } else {
            // Reported as a GError so that the message code below handles it like a failed listen.
            g_set_error(&pError, G_IO_ERROR, G_IO_ERROR_INVALID_ARGUMENT, "not an address");
        }
    }
    if (bOk) return {};
    std::string szError;
    std::string szWhere = oOrigin.szHost + ":" + std::to_string(oOrigin.iPort);
    if (pError && g_error_matches(pError, G_IO_ERROR, G_IO_ERROR_ADDRESS_IN_USE))
        szError = "port " + std::to_string(oOrigin.iPort) + " on " + oOrigin.szHost +
                  " is already in use (another simulator or server is running there); stop it and start again";
    else
        szError = "cannot listen on " + szWhere + ": " + (pError ? pError->message : "unknown error");
    if (pError) g_error_free(pError);
    soup_server_disconnect(_pServer);
    g_object_unref(_pServer);
    _pServer = nullptr;
    return szError;
}

// A joinable thread is the sign of a started server, so calling this before start() or twice does
// nothing. It must not run on the server's thread, which would be joining itself. _szRoot is kept,
// so folder() and hasPage() still answer afterwards.
void CSiteServer::stop() {
    if (!_oThread.joinable()) return;
    // The server ends on its own thread, which then leaves its loop (a
    // thread that could not listen has left already and runs this no more).
    g_main_context_invoke(
        _pContext,
        [](gpointer pSelf) {
            auto* p = static_cast<CSiteServer*>(pSelf);
            if (p->_pServer) {
                soup_server_disconnect(p->_pServer);
                g_object_unref(p->_pServer);
                p->_pServer = nullptr;
            }
            // The callback is queued on the context, so a stop() that comes before the loop has
            // begun to run is not lost: the quit happens inside the loop.
            g_main_loop_quit(p->_pLoop);
            return G_SOURCE_REMOVE;
        },
        this);
    // The thread uses the loop and the context up to its last statement, so both may be released
    // only after the join.
    _oThread.join();
    g_main_loop_unref(_pLoop);
    g_main_context_unref(_pContext);
    _pLoop = nullptr;
    _pContext = nullptr;
}

// The idle source goes to the global default context, not the one pushed on the server's thread,
// which is how the line gets to the main thread. The source owns the heap copy and deletes it
// through its destroy function; nothing refers to the server object, so a queued line may outlive
// it.
void CSiteServer::_log(std::string szLine) {
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer pLine) {
            CDebug::log(*static_cast<std::string*>(pLine));
            return G_SOURCE_REMOVE;
        },
        new std::string(std::move(szLine)), [](gpointer pLine) { delete static_cast<std::string*>(pLine); });
}

// The flag keeps percent escapes as they are, since lookup() does the decoding. The query is left
// out: "/games/x?level=3" gives "/games/x". An address that does not parse counts as "/".
std::string CSiteServer::pathOf(const std::string& szURL) {
    GUri* pUri = g_uri_parse(szURL.c_str(), G_URI_FLAGS_ENCODED, nullptr);
    if (!pUri) return "/";
    std::string szPath = g_uri_get_path(pUri);
    g_uri_unref(pUri);
    return szPath.empty() ? "/" : szPath;
}

// The root is empty until a start() has resolved a folder, and lookup() may not be called with an
// empty one. Only a File outcome counts, so a folder named without its closing "/" gives false.
bool CSiteServer::hasPage(const std::string& szURL) const {
    return !_szRoot.empty() && lookup(_szRoot, pathOf(szURL)).eResult == Lookup::EResult::File;
}

// First checks and rebuilds the path as text, then asks the disk. The result starts as NotFound,
// so the plain early returns further down mean that.
CSiteServer::Lookup CSiteServer::lookup(const std::string& szRoot, const std::string& szEncodedPath) {
    using E = Lookup::EResult;
    Lookup oResult;
    if (szEncodedPath.empty() || szEncodedPath[0] != '/') {
        oResult.eResult = E::BadRequest;
        return oResult;
    }
    // An encoded "/" (or NUL) in a segment is refused: decoding it would change the path's shape.
    char* szDecoded = g_uri_unescape_string(szEncodedPath.c_str(), "/");
    // A malformed escape such as "%zz" gives null as well.
    if (!szDecoded) {
        oResult.eResult = E::BadRequest;
        return oResult;
    }
    std::string szPath = szDecoded;
    g_free(szDecoded);
    if (szPath.find('\0') != std::string::npos) {
        oResult.eResult = E::BadRequest;
        return oResult;
    }

    std::string szRelative;  // the segments kept, each led by "/"
    std::size_t iPos = 1;
    // Empty and "." segments are dropped: "/a//./b%20c" ends up as "/a/b c". For "/" or after a
    // closing "/", iPos equals the size and substr() yields one last empty segment.
    while (iPos <= szPath.size()) {
        std::size_t iEnd = szPath.find('/', iPos);
        if (iEnd == std::string::npos) iEnd = szPath.size();
        std::string szSegment = szPath.substr(iPos, iEnd - iPos);
        iPos = iEnd + 1;
        if (szSegment.empty() || szSegment == ".") continue;
        // Compared after decoding, so "%2e%2e" is caught too. The segment is refused rather than
        // resolved, even where the path would stay inside the folder, as in "/a/../b".
        if (szSegment == "..") {
            oResult.eResult = E::BadRequest;
            return oResult;
        }
        szRelative += "/" + szSegment;
    }
    // A folder address names its index.html.
    oResult.szLookedFor = szPath.back() == '/' ? szRelative + "/index.html" : szRelative;

    // For "/" szRelative is empty and this is the root itself. Links are followed before the
    // inside test, so one that leads out of the folder is answered just like a missing file.
    std::string szReal = realPath(szRoot + szRelative);
    if (szReal.empty() || !isInside(szRoot, szReal)) return oResult;  // NotFound
    if (isDir(szReal)) {
        // Without the closing "/" a browser would resolve the page's relative links against the
        // parent: "a.js" on "/games/x" would become "/games/a.js". The redirect is given whether
        // or not the folder has an index.html.
        if (szPath.back() != '/') {
            oResult.eResult = E::Redirect;
            oResult.szLocation = szEncodedPath + "/";
            return oResult;
        }
        szReal += "/index.html";
        std::string szIndex = realPath(szReal);
        // The earlier test covered only the folder; its index.html may be missing or be a link
        // that leads elsewhere.
        if (szIndex.empty() || !isInside(szRoot, szIndex)) return oResult;
        szReal = szIndex;
    }
    // Leaves only regular files, so a pipe, a socket or a folder that is itself named index.html
    // is NotFound.
    if (!isFile(szReal)) return oResult;
    oResult.eResult = E::File;
    oResult.szFile = szReal;
    return oResult;
}

// The returned text is static, so callers neither free nor copy it. Browsers insist on some of
// these types: module scripts need a JavaScript type and streaming compilation needs
// application/wasm.
const char* CSiteServer::mimeType(const std::string& szFile) {
    static const struct {
        const char* szExt;
        const char* szType;
    } s_aTypes[] = {
        {".html", "text/html; charset=utf-8"},
        {".htm", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".json", "application/json"},
        {".map", "application/json"},
        {".txt", "text/plain; charset=utf-8"},
        {".xml", "application/xml"},
        {".svg", "image/svg+xml"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".gif", "image/gif"},
        {".webp", "image/webp"},
        {".ico", "image/x-icon"},
        {".wav", "audio/wav"},
        {".mp3", "audio/mpeg"},
        {".ogg", "audio/ogg"},
        {".m4a", "audio/mp4"},
        {".mp4", "video/mp4"},
        {".webm", "video/webm"},
        {".woff", "font/woff"},
        {".woff2", "font/woff2"},
        {".ttf", "font/ttf"},
        {".otf", "font/otf"},
        {".wasm", "application/wasm"},
    };
    auto iDot = szFile.rfind('.');
    auto iSlash = szFile.rfind('/');
    // The dot must come after the last "/", so "/v1.2/readme" has no extension. The last dot wins:
    // "app.js.map" is looked up as ".map".
    if (iDot != std::string::npos && (iSlash == std::string::npos || iDot > iSlash)) {
        std::string szExt = szFile.substr(iDot);
        // ASCII lowering does not depend on the locale; "LOGO.PNG" matches ".png".
        for (auto& c : szExt) c = static_cast<char>(g_ascii_tolower(c));
        for (const auto& o : s_aTypes)
            if (szExt == o.szExt) return o.szType;
    }
    return "application/octet-stream";
}

std::string CSiteServer::notFoundPage(const std::string& szLookedFor, bool bHomePage) {
    // The path comes from the request: escaped, and kept to what is valid UTF-8.
    gchar* szValid = g_utf8_make_valid(szLookedFor.c_str(), static_cast<gssize>(szLookedFor.size()));
    // Escaping comes second because it expects valid UTF-8. Only the escaped text may go into the
    // page, here and in the home page paragraph.
    gchar* szEscaped = g_markup_escape_text(szValid, -1);
    const std::string szFile = szEscaped;
    g_free(szEscaped);
    g_free(szValid);
    std::string szPage =
        "<!doctype html>\n<html><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
        "content=\"width=device-width\"><title>Not found</title>\n"
        "<style>body{font-family:sans-serif;margin:1.5em;color:#222;background:#fff}"
        "code{background:#eee;padding:0 .2em;word-break:break-all}</style></head>\n"
        "<body><h1>Not found</h1>\n<p>The site folder has no file <code>" +
        szFile + "</code>.</p>\n";
    if (bHomePage)
        szPage +=
            "<p>This is the home page of this build: the portal's page goes at <code>" + szFile +
            "</code> inside the folder given with <code>--site</code> (the bundled site when none is given).</p>\n";
    szPage += "<p>(The simulator's site server.)</p></body></html>\n";
    return szPage;
}

void CSiteServer::_onRequest(SoupServer*, SoupServerMessage* pMessage, const char*, GHashTable*, void* pSelf) {
    static_cast<CSiteServer*>(pSelf)->_serve(pMessage);
}

// Runs on the server's thread, one request at a time. Each way out sets a status first, and
// libsoup sends the answer once the handler has returned.
void CSiteServer::_serve(SoupServerMessage* pMessage) {
    const char* szMethod = soup_server_message_get_method(pMessage);
    bool bHead = std::strcmp(szMethod, "HEAD") == 0;
    if (std::strcmp(szMethod, "GET") != 0 && !bHead) {
        soup_message_headers_append(soup_server_message_get_response_headers(pMessage), "Allow", "GET, HEAD");
        soup_server_message_set_status(pMessage, SOUP_STATUS_METHOD_NOT_ALLOWED, nullptr);
        return;
    }
    GUri* pUri = soup_server_message_get_uri(pMessage);
    const char* szRawPath = g_uri_get_path(pUri);
    std::string szPath = szRawPath ? szRawPath : "/";

    Lookup oLookup = lookup(_szRoot, szPath);
    switch (oLookup.eResult) {
        case Lookup::EResult::BadRequest:
            soup_server_message_set_status(pMessage, SOUP_STATUS_BAD_REQUEST, nullptr);
            _log("simulator: site server refused " + szPath);
            return;
        case Lookup::EResult::NotFound: {
            // A readable page rather than the engine's blank one: a site
            // folder without the home page is the usual first mistake.
            soup_server_message_set_status(pMessage, SOUP_STATUS_NOT_FOUND, nullptr);
            // Both names come from lookup(), so they are decoded and completed with index.html
            // alike and can be compared as text. An empty _szHomeFile, from a refused home path,
            // must match nothing.
            const std::string szPage =
                notFoundPage(oLookup.szLookedFor, !_szHomeFile.empty() && oLookup.szLookedFor == _szHomeFile);
            soup_server_message_set_response(pMessage, "text/html; charset=utf-8", SOUP_MEMORY_COPY, szPage.data(),
                                             szPage.size());
            _log("simulator: site server has no " + szPath);
            return;
        }
        case Lookup::EResult::Redirect: {
            // The query goes along: a game opened as "games/x?level=3" still gets it.
            std::string szLocation = oLookup.szLocation;
            if (const char* szQuery = g_uri_get_query(pUri)) szLocation += std::string("?") + szQuery;
            soup_server_message_set_redirect(pMessage, SOUP_STATUS_MOVED_PERMANENTLY, szLocation.c_str());
            return;
        }
        case Lookup::EResult::File:
            break;
    }

    GError* pError = nullptr;
    // Can still fail after lookup() found the file, when it may not be read or has been removed in
    // between.
    GMappedFile* pMapped = g_mapped_file_new(oLookup.szFile.c_str(), FALSE, &pError);
    if (!pMapped) {
        _log("simulator: site server cannot read " + oLookup.szFile + ": " + pError->message);
        g_error_free(pError);
        soup_server_message_set_status(pMessage, SOUP_STATUS_INTERNAL_SERVER_ERROR, nullptr);
        return;
    }
    GBytes* pBytes = g_mapped_file_get_bytes(pMapped);
    // The bytes hold their own reference to the mapping, which lasts until they are released.
    g_mapped_file_unref(pMapped);

    SoupMessageHeaders* pHeaders = soup_server_message_get_response_headers(pMessage);
    // Edits to the site show on the next load.
    soup_message_headers_append(pHeaders, "Cache-Control", "no-cache");
    soup_server_message_set_status(pMessage, SOUP_STATUS_OK, nullptr);
    if (bHead) {
        // HEAD sends no body for libsoup to measure, so the length a GET would have is set by
        // hand.
        soup_message_headers_set_content_length(pHeaders, g_bytes_get_size(pBytes));
        soup_message_headers_set_content_type(pHeaders, mimeType(oLookup.szFile), nullptr);
        g_bytes_unref(pBytes);
        return;
    }
    gsize iSize = 0;
    const void* pData = g_bytes_get_data(pBytes, &iSize);
    // The body is copied, so the mapping can go right after and a later edit of the file does not
    // touch an answer still being sent.
    soup_server_message_set_response(pMessage, mimeType(oLookup.szFile), SOUP_MEMORY_COPY,
                                     static_cast<const char*>(pData), iSize);
    g_bytes_unref(pBytes);
}
