// Automation mode of the simulator: one JSON command per line on standard
// input, exactly one JSON reply line per command on standard output (see
// docs/automation.md for the commands). Commands run one at a time in the
// order they arrive; "wait" and "until" let the app run in real time while
// they wait. Standard input is read asynchronously on the GLib main loop, so
// the window keeps drawing; its end quits the simulator.
// Main thread only.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>

typedef struct _GInputStream GInputStream;
typedef struct _GDataInputStream GDataInputStream;
typedef struct _GCancellable GCancellable;
typedef struct _GObject GObject;
typedef struct _GAsyncResult GAsyncResult;

class CDesktopPlatform;
class CJsonValue;

// What the shell itself reports in a "state" reply (filled by the entry point).
struct CShellProbe {
    std::function<int()> fnState;
    std::function<std::string()> fnLanguage;
    std::function<bool()> fnAudio;
};

class CAutomation {
public:
    using Reply = std::function<void(const std::string&)>;

    // Replies go to iReplyFd (the process's original standard output).
    CAutomation(CDesktopPlatform& oPlatform, CShellProbe oProbe, std::function<void()> fnQuit, int iReplyFd);
    ~CAutomation();
    CAutomation(const CAutomation&) = delete;
    CAutomation& operator=(const CAutomation&) = delete;

    // Starts reading standard input.
    void start();
    // Runs one command line; fnReply gets the one reply line (without newline).
    // Exposed for tests of the command parser.
    void run(const std::string& szLine, Reply fnReply);

    static std::string jsonString(const std::string& sz);
    static std::string error(const std::string& szMessage);

private:
    static void _onLine(GObject* pSource, GAsyncResult* pResult, void* pSelf);
    void _readNext();
    void _pump();
    void _write(const std::string& szLine);

    void _cmdUntil(const CJsonValue& o, Reply fnReply);
    void _cmdEval(const CJsonValue& o, Reply fnReply);
    void _cmdPointer(const std::string& szCmd, const CJsonValue& o, Reply fnReply);
    void _cmdState(Reply fnReply);
    void _cmdFind(const CJsonValue& o, Reply fnReply);
    void _cmdText(const CJsonValue& o, Reply fnReply);

    CDesktopPlatform& _oPlatform;
    CShellProbe _oProbe;
    std::function<void()> _fnQuit;
    int _iReplyFd;
    GInputStream* _pStdin = nullptr;
    GDataInputStream* _pLines = nullptr;
    GCancellable* _pCancel = nullptr;
    std::deque<std::string> _aQueue;
    bool _bBusy = false;
    bool _bEnded = false;
    std::shared_ptr<bool> _pAlive = std::make_shared<bool>(true);
};
