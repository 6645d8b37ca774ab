// The debug log's default forms, each handing its line to the next simpler
// one. Kept apart from CDebug: a caller that sees these bodies may guess that
// the installed log uses them and inline a string built for them on every
// line's path.
#include "platform/JoinedText.h"
#include "platform/Platform.h"

#include <string>
#include <utility>

void IDebugLog::take(std::string&& szLine) { log(szLine); }

void IDebugLog::logView(std::string_view szLine) { take(std::string(szLine)); }

void IDebugLog::logJoined(std::initializer_list<std::string_view> aParts) { take(joinedText(aParts)); }
