/*
 * Deciding an achievement takes two steps: the id selects the kinds of value its positions must
 * hold, and the values are read and compared only after that check has passed. parseParams uses
 * the same kind lists, so the texts it converts have the types checkAchievements accepts. The
 * master achievement takes no values and is decided later, when the SDK answers a request for the
 * player's list. Reports go out through _report, and the SDK pointer is fetched and tested again
 * in each method that uses it, so none is kept between calls.
 */
#include "services/CAchievementsManager.h"

#include "core/settings.h"
#include "platform/Platform.h"
#include "platform/Statics.h"
#include "platform/resources/Resources.h"
#include "platform/sdk/IGameServicesSdk.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <variant>

Ref<CAchievementsManager> CAchievementsManager::s_oAchievementsManager;

ZUNA_REGISTER_COMPONENT(CAchievementsManager);
ZUNA_RESET_STATICS([] { CAchievementsManager::s_oAchievementsManager = nullptr; });

namespace {

// The kinds of value an achievement's positions hold.
enum class EKind { Bool, Int, Float };

const std::vector<EKind> FOUR_VALUES = {EKind::Bool, EKind::Bool, EKind::Bool, EKind::Int};
// The order must match the std::get calls in checkAchievements: a kind that differed from the type
// read at its position would let a list through that makes std::get throw.
const std::vector<EKind> FAST_VALUES = {EKind::Bool, EKind::Bool, EKind::Bool, EKind::Int, EKind::Float};

// The master id and unknown ids reach the last return, so for parseParams they have no typed
// positions, just like the welcome id. The lists are static, so the returned reference stays
// valid.
const std::vector<EKind>& kindsFor(const std::string& szID) {
    static const std::vector<EKind> s_aNone;
    if (szID == settings::ACHIEVEMENTS_ID_WELCOME) return s_aNone;
    if (szID == settings::ACHIEVEMENTS_ID_BEGINNER || szID == settings::ACHIEVEMENTS_ID_INTERMEDIATE ||
        szID == settings::ACHIEVEMENTS_ID_ADVANCED)
        return FOUR_VALUES;
    if (szID == settings::ACHIEVEMENTS_ID_FAST) return FAST_VALUES;
    return s_aNone;
}

// The wording completes the log line of checkKinds, as in "value 3 is not a 32-bit integer".
const char* kindName(EKind eKind) {
    switch (eKind) {
        case EKind::Bool:
            return "a bool";
        case EKind::Int:
            return "a 32-bit integer";
        case EKind::Float:
            return "a float";
    }
    return "?";
}

// The type held must match exactly and nothing is converted: an int 5 in a Float position is
// refused.
bool hasKind(const CParamValue& oValue, EKind eKind) {
    switch (eKind) {
        case EKind::Bool:
            return std::holds_alternative<bool>(oValue);
        case EKind::Int:
            return std::holds_alternative<int>(oValue);
        case EKind::Float:
            return std::holds_alternative<float>(oValue);
    }
    return false;
}

// Checks the positions szID reads; a log line and false on the first one
// that is missing or of another type.
bool checkKinds(const std::string& szID, const CParamList* aParam, const std::vector<EKind>& aKinds) {
    // A null list counts as 0 values, so the size test returns before aParam is dereferenced.
    // Extra values are allowed and ignored: six values pass for the five of FAST_VALUES.
    const std::size_t iCount = aParam ? aParam->size() : 0;
    if (iCount < aKinds.size()) {
        CDebug::log("CAchievementsManager: check of " + szID + " stopped: " + std::to_string(aKinds.size()) +
                    " values needed, " + std::to_string(iCount) + " given");
        return false;
    }
    for (std::size_t i = 0; i < aKinds.size(); ++i) {
        if (!hasKind((*aParam)[i], aKinds[i])) {
            CDebug::log("CAchievementsManager: check of " + szID + " stopped: value " + std::to_string(i) + " is not " +
                        kindName(aKinds[i]));
            return false;
        }
    }
    return true;
}

// The whole text must form the value, otherwise the result is empty. Bool texts are
// case-sensitive, so "True" is refused.
std::optional<CParamValue> parseKind(const std::string& szText, EKind eKind) {
    const char* pBegin = szText.data();
    const char* pEnd = pBegin + szText.size();
    switch (eKind) {
        case EKind::Bool:
            if (szText == "true") return CParamValue(true);
            if (szText == "false") return CParamValue(false);
            return std::nullopt;
        case EKind::Int: {
            int iValue = 0;
            const auto [pStop, eError] = std::from_chars(pBegin, pEnd, iValue, 10);
            // "12a" stops at the "a", leaving pStop short of pEnd, and "3000000000" sets eError
            // because it exceeds 32 bits. from_chars also takes no leading space or plus sign.
            if (pBegin == pEnd || eError != std::errc() || pStop != pEnd) return std::nullopt;
            return CParamValue(iValue);
        }
        case EKind::Float: {
            float fValue = 0.0f;
            const auto [pStop, eError] = std::from_chars(pBegin, pEnd, fValue, std::chars_format::general);
            // from_chars reads "inf" and "nan" as valid floats, hence the isfinite test: "-inf"
            // would otherwise count as below the fast time limit.
            if (pBegin == pEnd || eError != std::errc() || pStop != pEnd || !std::isfinite(fValue)) return std::nullopt;
            return CParamValue(fValue);
        }
    }
    return std::nullopt;
}

// The platform's default text form of a number: the shortest that reads back
// the same ("100", "37.5").
std::string numberText(double fValue) {
    char aBuffer[64];
    const auto [pEnd, eError] = std::to_chars(aBuffer, aBuffer + sizeof(aBuffer), fValue);
    if (eError != std::errc()) return std::to_string(fValue);
    // to_chars writes no terminating zero, so the string is built from the range up to pEnd.
    return std::string(aBuffer, pEnd);
}

}  // namespace

void CAchievementsManager::start() {
    s_oAchievementsManager =
        Ref<CAchievementsManager>(std::static_pointer_cast<CAchievementsManager>(shared_from_this()));
}

// The comparison keeps a newer instance registered when an older one is destroyed after it.
void CAchievementsManager::onDestroy() {
    if (s_oAchievementsManager.get() == this) s_oAchievementsManager = nullptr;
}

// The sign-in test comes first, so a wrong parameter list leaves no log line while the player is
// signed out.
void CAchievementsManager::checkAchievements(const std::string& szID, const CParamList* aParam) {
    IGameServicesSdk* pSdk = CPlatform::gameServices();
    if (!pSdk || !pSdk->isAuthenticated()) return;

    if (szID == settings::ACHIEVEMENTS_ID_WELCOME) {
        _report(settings::ACHIEVEMENTS_ID_WELCOME);
    } else if (szID == settings::ACHIEVEMENTS_ID_BEGINNER || szID == settings::ACHIEVEMENTS_ID_INTERMEDIATE ||
               szID == settings::ACHIEVEMENTS_ID_ADVANCED) {
        // No condition is defined for these yet: the values are checked and
        // nothing is reported.
        checkKinds(szID, aParam, FOUR_VALUES);
    } else if (szID == settings::ACHIEVEMENTS_ID_MASTER) {
        _checkMaster();
    } else if (szID == settings::ACHIEVEMENTS_ID_FAST) {
        // This must precede the lines below: it rules out a null aParam, a short list and wrong
        // types.
        if (!checkKinds(szID, aParam, FAST_VALUES)) return;
        const CParamList& a = *aParam;
        const bool bFlag0 = std::get<bool>(a[0]);
        const bool bFlag1 = std::get<bool>(a[1]);
        const bool bFlag2 = std::get<bool>(a[2]);
        const int iCount = std::get<int>(a[3]);
        const float fTime = std::get<float>(a[4]);
        // The time limit is strict: 599999.5 with count 0 and three false flags is reported,
        // 600000 is not.
        if (fTime < FAST_TIME_LIMIT && iCount <= 0 && !bFlag0 && !bFlag1 && !bFlag2)
            _report(settings::ACHIEVEMENTS_ID_FAST);
    }
    // Any other id: nothing to check.
}

void CAchievementsManager::showAchievements() {
    if (IGameServicesSdk* pSdk = CPlatform::gameServices())
        pSdk->showAchievementsUI();
    else
        CDebug::log("CAchievementsManager: no game-services SDK to show the achievements");
}

// The empty callback discards the SDK's answer, so the outcome of a report is not logged here.
void CAchievementsManager::_report(const std::string& szID) {
    if (IGameServicesSdk* pSdk = CPlatform::gameServices()) pSdk->reportProgress(szID, 100.0, [](bool) {});
}

void CAchievementsManager::_checkMaster() {
    IGameServicesSdk* pSdk = CPlatform::gameServices();
    if (!pSdk) return;
    // The answer may come after this component is gone, so the lambda holds a handle and tests it
    // instead of capturing this.
    Ref<CAchievementsManager> oSelf(std::static_pointer_cast<CAchievementsManager>(shared_from_this()));
    pSdk->loadAchievements([oSelf](const std::vector<CAchievementInfo>& aAchievements) {
        if (CAchievementsManager* pSelf = oSelf.get()) pSelf->_onMasterList(aAchievements);
    });
}

// The flags start false, so an id absent from the list counts as not completed and an empty list
// reports nothing. If an id appears twice, its last entry decides.
void CAchievementsManager::_onMasterList(const std::vector<CAchievementInfo>& aAchievements) {
    bool bBeginner = false;
    bool bIntermediate = false;
    bool bAdvanced = false;
    for (const CAchievementInfo& oAchievement : aAchievements) {
        if (oAchievement.szId == settings::ACHIEVEMENTS_ID_BEGINNER) bBeginner = oAchievement.bCompleted;
        if (oAchievement.szId == settings::ACHIEVEMENTS_ID_INTERMEDIATE) bIntermediate = oAchievement.bCompleted;
        if (oAchievement.szId == settings::ACHIEVEMENTS_ID_ADVANCED) bAdvanced = oAchievement.bCompleted;
    }
    if (bBeginner && bIntermediate && bAdvanced) _report(settings::ACHIEVEMENTS_ID_MASTER);
}

void CAchievementsManager::_debugAchievements() {
    IGameServicesSdk* pSdk = CPlatform::gameServices();
    if (!pSdk) {
        CDebug::log("CAchievementsManager: no game-services SDK to load the achievements");
        return;
    }
    // The lambda calls only static and free functions, so it needs no handle to this component.
    pSdk->loadAchievements([](const std::vector<CAchievementInfo>& aAchievements) {
        if (aAchievements.empty()) {
            CDebug::log("No achievements returned");
            return;
        }
        CDebug::log("Got " + std::to_string(aAchievements.size()) + " achievement instances");
        CDebug::log(describeAchievements(aAchievements));
    });
}

std::string CAchievementsManager::describeAchievements(const std::vector<CAchievementInfo>& aAchievements) {
    std::string szEntry = "My achievements:\n";
    for (const CAchievementInfo& oAchievement : aAchievements)
        szEntry += "\t" + oAchievement.szId + " " + numberText(oAchievement.fPercentCompleted) + " " +
                   (oAchievement.bCompleted ? "True" : "False") + " " + oAchievement.szLastReportedDate + "\n";
    return szEntry;
}

// The result has one value per text, in the same order. For the fast id, "false", "false",
// "false", "0", "1234.5" become three bools, an int and a float; "0.5" in position 3 would stay a
// text.
CParamList CAchievementsManager::parseParams(const std::string& szID, const std::vector<std::string>& aTexts) {
    const std::vector<EKind>& aKinds = kindsFor(szID);
    CParamList aParam;
    aParam.reserve(aTexts.size());
    for (std::size_t i = 0; i < aTexts.size(); ++i) {
        std::optional<CParamValue> oValue;
        if (i < aKinds.size()) oValue = parseKind(aTexts[i], aKinds[i]);
        aParam.push_back(oValue ? *oValue : CParamValue(aTexts[i]));
    }
    return aParam;
}
