#include "platform/Platform.h"

#include <utility>

namespace {
// The installed services. A default-constructed set reads as "nothing installed".
CPlatform::Services& services() {
    static CPlatform::Services s_oServices;
    return s_oServices;
}
// The installed audio, also kept apart: every pause and resume of the
// controller reads it, with no check that the services above were built.
constinit IAudio* s_pAudio = nullptr;
// The installed log, kept apart for the same reason: every log line reads it.
constinit IDebugLog* s_pLog = nullptr;
}  // namespace

void CPlatform::install(const Services& oServices) {
    services() = oServices;
    s_pLog = oServices.pLog;
    s_pAudio = oServices.pAudio;
}

void CPlatform::uninstall() {
    services() = Services{};
    s_pLog = nullptr;
    s_pAudio = nullptr;
}

IDevice* CPlatform::device() { return services().pDevice; }
IApplication* CPlatform::application() { return services().pApplication; }
IAudio* CPlatform::audio() { return s_pAudio; }
IKeyValueStore* CPlatform::store() { return services().pStore; }

std::unique_ptr<IWebView> CPlatform::createWebView() {
    const auto& fnCreate = services().fnCreateWebView;
    if (!fnCreate) return nullptr;
    return fnCreate();
}

IAndroidRuntime* CPlatform::android() { return services().pAndroid; }
IAdsSdk* CPlatform::ads() { return services().pAds; }
IGameServicesSdk* CPlatform::gameServices() { return services().pGameServices; }
IFacebookSdk* CPlatform::facebook() { return services().pFacebook; }
IHttpClient* CPlatform::http() { return services().pHttp; }
IDebugLog* CPlatform::logger() { return s_pLog; }

// Each line is a check and a jump into the installed log (the log's default
// forms are out of sight here, so nothing of them is inlined on the way).
void CDebug::log(const std::string& szLine) {
    if (IDebugLog* pLog = s_pLog) pLog->log(szLine);
}

void CDebug::log(std::string&& szLine) {
    if (IDebugLog* pLog = s_pLog) pLog->take(std::move(szLine));
}

void CDebug::log(std::string_view szLine) {
    if (IDebugLog* pLog = s_pLog) pLog->logView(szLine);
}

void CDebug::logJoined(std::initializer_list<std::string_view> aParts) {
    if (IDebugLog* pLog = s_pLog) pLog->logJoined(aParts);
}
