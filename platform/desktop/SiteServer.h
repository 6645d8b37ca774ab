// The embedded site server: serves one folder over HTTP at the host and port
// of the home page, in-process on a thread of its own (libsoup 3 on the
// thread's GLib main loop), so that a busy main thread (a frame being drawn)
// never holds a page's files back.
//
// GET and HEAD only. A request path is percent-decoded once, split into
// segments, and refused when a segment is ".." or holds a NUL or an encoded
// "/"; the file it names must resolve (symbolic links followed) inside the
// served folder. A folder is answered with its index.html (a folder address
// without its closing "/" is redirected to it); there are no listings. A
// path with nothing behind it gets a readable page naming the file looked
// for, as a path of the site (never where the folder lies on the disk).
// Its log lines reach the debug log through the main loop. start() and
// stop() from the main thread only; the server itself only reads files.
#pragma once

#include <string>
#include <thread>

typedef struct _SoupServer SoupServer;
typedef struct _SoupServerMessage SoupServerMessage;
typedef struct _GHashTable GHashTable;
typedef struct _GMainContext GMainContext;
typedef struct _GMainLoop GMainLoop;

class CUrlOrigin;

class CSiteServer {
public:
    // Outcome of mapping a request path onto the folder.
    struct Lookup {
        enum class EResult { File, Redirect, NotFound, BadRequest } eResult = EResult::NotFound;
        std::string szFile;       // File: the absolute file
        std::string szLocation;   // Redirect: the path to go to
        std::string szLookedFor;  // NotFound: the file looked for, as a decoded path of the site
    };

    CSiteServer() = default;
    ~CSiteServer();
    CSiteServer(const CSiteServer&) = delete;
    CSiteServer& operator=(const CSiteServer&) = delete;

    // Listens on the host and port of szHomePage (a loopback host) and serves
    // szFolder. False, with the reason in szError, when the folder is missing
    // or the port cannot be taken (already in use, ...).
    bool start(const std::string& szFolder, const std::string& szHomePage, std::string& szError);
    void stop();
    const std::string& folder() const { return _szRoot; }
    // Whether the folder holds a page at the path of szURL (a file, or a
    // folder with its index.html), as a GET of that address would find it.
    bool hasPage(const std::string& szURL) const;

    // The path of an address, as sent ("/apps/zuna-games/"); "/" when it has none.
    static std::string pathOf(const std::string& szURL);

    // Maps a request path (as sent, percent-encoded) under the folder szRoot
    // (an absolute path without symbolic links).
    static Lookup lookup(const std::string& szRoot, const std::string& szEncodedPath);
    // MIME type of a file by its extension (with a charset for text).
    static const char* mimeType(const std::string& szFile);
    // The HTML body of the not-found answer for szLookedFor (escaped);
    // bHomePage adds where the build's home page must go.
    static std::string notFoundPage(const std::string& szLookedFor, bool bHomePage);

private:
    // On the server's thread: the listening server, or the reason it is not.
    std::string _listen(const CUrlOrigin& oOrigin);
    static void _onRequest(SoupServer* pServer, SoupServerMessage* pMessage, const char* szPath, GHashTable* pQuery,
                           void* pSelf);
    void _serve(SoupServerMessage* pMessage);
    // A line for the debug log, which the main thread writes.
    static void _log(std::string szLine);

    SoupServer* _pServer = nullptr;  // made, used and ended on the server's thread
    GMainContext* _pContext = nullptr;
    GMainLoop* _pLoop = nullptr;
    std::thread _oThread;
    // Set before the thread starts and only read after.
    std::string _szRoot;
    std::string _szHomeFile;  // the file the home page's address names, as a path of the site
};
