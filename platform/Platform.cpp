/*
 * Keeps one process-wide set of service pointers that install replaces and the accessors read
 * afresh on each call.
 */
#include "platform/Platform.h"

#include <utility>

namespace {
// The installed services. A default-constructed set reads as "nothing installed".
CPlatform::Services& services() {
    // Built on first use, so a call made during another file's static initialisation still finds
    // it constructed.
    static CPlatform::Services s_oServices;
    return s_oServices;
}
}  // namespace

// Replaces the whole set: a slot left unset in oServices becomes null, even if filled before.
void CPlatform::install(const Services& oServices) { services() = oServices; }

// Clears the raw pointers without deleting the services, which stay their owner's to destroy.
void CPlatform::uninstall() { services() = Services{}; }

IDevice* CPlatform::device() { return services().pDevice; }
IApplication* CPlatform::application() { return services().pApplication; }
IAudio* CPlatform::audio() { return services().pAudio; }
IKeyValueStore* CPlatform::store() { return services().pStore; }

std::unique_ptr<IWebView> CPlatform::createWebView() {
    const auto& fnCreate = services().fnCreateWebView;
    // Calling an empty std::function would throw std::bad_function_call.
    if (!fnCreate) return nullptr;
    return fnCreate();
}

IAndroidRuntime* CPlatform::android() { return services().pAndroid; }
IAdsSdk* CPlatform::ads() { return services().pAds; }
IGameServicesSdk* CPlatform::gameServices() { return services().pGameServices; }
IFacebookSdk* CPlatform::facebook() { return services().pFacebook; }
IHttpClient* CPlatform::http() { return services().pHttp; }
IDebugLog* CPlatform::logger() { return services().pLog; }

void CDebug::log(const std::string& szLine) {
    if (IDebugLog* pLog = CPlatform::logger()) pLog->log(szLine);
}
