// Fuzzes the page message dispatcher: any text a page can post.
//
// Each input is one message, handled by a running headless shell as the web
// view host would hand it over, followed by one frame. Findings: a crash, a
// sanitizer report, or a stored list entry that is no longer JSON.
#include "FuzzShell.h"

#include "bridge/communicatorManager.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t iSize) {
    CFuzzShell& oShell = CFuzzShell::get();
    communicatorManager::manageMessage(std::string(reinterpret_cast<const char*>(pData), iSize));
    oShell.tick();
    oShell.checkStoredLists();
    return 0;
}
