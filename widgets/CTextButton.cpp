/*
 * Drives a sprite button that shrinks and shows a second image while pressed, and calls its owner
 * back on press and release. The pointer handlers do the visible work first and then fire slot 0
 * for a press or slot 1 for a release, with one parameter list shared by the slots. Sprites come
 * from the template props or from changeSprite, and a label can be added at run time, its colours
 * read by a small HTML colour parser. The renderer and hit area are looked up at each use, so an
 * object lacking either one just skips that step.
 */
#include "widgets/CTextButton.h"

#include "platform/json/Json.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Renderers.h"
#include "platform/scene/Scene.h"
#include "widgets/widget_common.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <utility>

ZUNA_REGISTER_COMPONENT(CTextButton);

namespace {
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// HTML colour strings: "#RGB", "#RRGGBB", "#RGBA", "#RRGGBBAA" or a colour keyword
// with its HTML value (green is #008000, lime #00FF00).
std::optional<Color> parseHtmlColor(const std::string& szColor) {
    if (szColor.empty()) return std::nullopt;
    if (szColor[0] == '#') {
        const std::string szHex = szColor.substr(1);
        // Alpha starts at 255, so the forms with three channels come out opaque; a fourth channel
        // overwrites it.
        std::array<int, 4> aChannel{0, 0, 0, 255};
        const std::size_t n = szHex.size();
        if (n == 3 || n == 4) {
            for (std::size_t i = 0; i < n; ++i) {
                const int v = hexValue(szHex[i]);
                if (v < 0) return std::nullopt;
                // Times 17 repeats the digit, as HTML's short form requires: "8" becomes 8 * 17 =
                // 136, which is 0x88, and "F" becomes 255.
                aChannel[i] = v * 17;
            }
        } else if (n == 6 || n == 8) {
            for (std::size_t i = 0; i < n / 2; ++i) {
                const int hi = hexValue(szHex[2 * i]);
                const int lo = hexValue(szHex[2 * i + 1]);
                if (hi < 0 || lo < 0) return std::nullopt;
                // Two digits make one channel: in "#FFA500" the pair "A5" gives 10 * 16 + 5 = 165.
                aChannel[i] = hi * 16 + lo;
            }
        } else {
            return std::nullopt;
        }
        return Color{aChannel[0] / 255.0f, aChannel[1] / 255.0f, aChannel[2] / 255.0f, aChannel[3] / 255.0f};
    }
    std::string szName;
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char can hold for non-ASCII bytes.
    for (char c : szColor) szName += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    static const std::pair<const char*, std::uint32_t> s_aNamed[] = {
        {"black", 0x000000},   {"silver", 0xC0C0C0},   {"gray", 0x808080},      {"grey", 0x808080},
        {"white", 0xFFFFFF},   {"maroon", 0x800000},   {"red", 0xFF0000},       {"purple", 0x800080},
        {"fuchsia", 0xFF00FF}, {"magenta", 0xFF00FF},  {"green", 0x008000},     {"lime", 0x00FF00},
        {"olive", 0x808000},   {"yellow", 0xFFFF00},   {"navy", 0x000080},      {"blue", 0x0000FF},
        {"teal", 0x008080},    {"aqua", 0x00FFFF},     {"cyan", 0x00FFFF},      {"orange", 0xFFA500},
        {"brown", 0xA52A2A},   {"darkblue", 0x00008B}, {"lightblue", 0xADD8E6},
    };
    // Handled apart from the table, whose entries carry no alpha and are always returned opaque.
    if (szName == "transparent") return Color{0, 0, 0, 0};
    // Each value is packed as red, green, blue from the high byte down: orange, 0xFFA500, splits
    // into 255, 165 and 0 before the division by 255.
    for (const auto& [szKnown, iRgb] : s_aNamed)
        if (szName == szKnown)
            return Color{((iRgb >> 16) & 0xFF) / 255.0f, ((iRgb >> 8) & 0xFF) / 255.0f, (iRgb & 0xFF) / 255.0f, 1.0f};
    return std::nullopt;
}
}  // namespace

void CTextButton::loadProps(const CJsonValue& oProps) {
    // A missing or non-string prop leaves the sprite as it was; while it is null, _showImage
    // changes nothing and the object keeps its own image.
    if (const CJsonValue* p = oProps.get("state0"); p && p->isString())
        _oButState0 = CResources::loadSpriteInstance(p->asString());
    if (const CJsonValue* p = oProps.get("state1"); p && p->isString())
        _oButState1 = CResources::loadSpriteInstance(p->asString());
}

// Runs on activation, so a _bScale cleared by an owner beforehand is set again here.
void CTextButton::onEnable() { _bScale = true; }

void CTextButton::addEventListener(int iEvent, ActionWithParam cbCompleted, CParamList aParam) {
    // Must come before the slot is indexed: a negative code cast to std::size_t would become a
    // huge index.
    if (!widget_common::isValidEvent("CTextButton", iEvent, NUM_EVENTS)) return;
    _aCbCompleted[static_cast<std::size_t>(iEvent)] = std::move(cbCompleted);
    // The list belongs to the widget, not to the event: the last non-empty one registered reaches
    // the callbacks of every slot, and an empty one leaves the earlier list in place.
    if (!aParam.empty()) _aParam = std::move(aParam);
}

void CTextButton::enable(bool bVal) {
    if (auto* pHit = _hitArea()) pHit->setEnabled(bVal);
}

void CTextButton::changeSprite(const std::string& szPath) {
    _oButState0 = CResources::loadSpriteInstance(szPath);
    _oButState1 = CResources::loadSpriteInstance(szPath);
    // Both states now hold the same picture, so a later press shows only through the scale.
    _showImage(_oButState0);
}

void CTextButton::addText(const std::string& szText, float iSize, const std::string& szFont, const std::string& szColor,
                          const std::optional<std::string>& szOutlineColor) {
    CGameObject* pObject = gameObject();
    if (!pObject) return;
    Ref<CGameObject> oLabel = CResources::instantiate(szFont, pObject);
    if (!oLabel) {
        CDebug::log("CTextButton.addText: label template " + szFont + " not found; no label");
        return;
    }
    // Stored before the text element is looked up, so the label object stays referenced even when
    // the template has no usable "Text" child.
    _oText = oLabel;
    oLabel->setLocalPosition({0.0f, 0.0f, 0.0f});
    // Only x and y take iSize; z keeps the template's value.
    oLabel->setLocalScale({iSize, iSize, oLabel->localScale().z});

    CText* pText = labelText();
    if (!pText) {
        CDebug::log("CTextButton.addText: label template " + szFont + " has no child Text with a text element");
        return;
    }
    pText->setText(szText);
    // A colour that can't be parsed is logged and the template's colour stays, so the label still
    // appears.
    if (auto oColor = parseHtmlColor(szColor))
        pText->setColor(*oColor);
    else
        CDebug::log("CTextButton.addText: colour " + szColor + " not understood; text colour kept");

    if (!szOutlineColor) {
        pText->setEffectEnabled(false);
        return;
    }
    if (auto oOutline = parseHtmlColor(*szOutlineColor))
        pText->setEffectColor(*oOutline);
    else
        CDebug::log("CTextButton.addText: outline colour " + *szOutlineColor + " not understood; outline kept");
}

// Searches afresh on each call and returns null before addText, after the label is gone, or when
// the child or its text element is missing.
CText* CTextButton::labelText() const {
    CGameObject* pLabel = _oText.get();
    if (!pLabel) return nullptr;
    CGameObject* pChild = pLabel->findChild("Text");
    return pChild ? pChild->getComponent<CText>() : nullptr;
}

void CTextButton::onMouseOver() {
    CGameObject* pObject = gameObject();
    if (!pObject) return;
    // Press and release are tested separately, so if both are reported in one call the press is
    // handled first and the release still follows.
    if (CInput::pointerWentDown()) {
        if (_bScale) pObject->setLocalScale({0.9f, 0.9f, pObject->localScale().z});
        _showImage(_oButState1);
        _fire(0);
        widget_common::playPressSound();
    }
    if (CInput::pointerWentUp()) {
        if (_bScale) pObject->setLocalScale({1.0f, 1.0f, pObject->localScale().z});
        // The rest image is restored before the callback, so a sprite the callback sets through
        // changeSprite isn't overwritten.
        _showImage(_oButState0);
        _fire(1);
    }
}

void CTextButton::onMouseExit() {
    // Leaving the button undoes the pressed look without firing slot 1, so an owner can get a
    // press with no matching release.
    if (CGameObject* pObject = gameObject()) pObject->setLocalScale({1.0f, 1.0f, pObject->localScale().z});
    _showImage(_oButState0);
}

void CTextButton::_fire(int iEvent) const {
    // Copy the callable: it may replace its own slot while it runs.
    const ActionWithParam cb = _aCbCompleted[static_cast<std::size_t>(iEvent)];
    // The argument is null until a non-empty list has been registered, so callbacks must accept a
    // null pointer.
    if (cb) cb(widget_common::paramOf(_aParam));
}

void CTextButton::_showImage(const std::shared_ptr<const CSprite>& pSprite) {
    widget_common::showImage(*this, pSprite);
}

CSpriteRenderer* CTextButton::_renderer() const { return widget_common::ownComponent<CSpriteRenderer>(*this); }

CHitArea* CTextButton::_hitArea() const { return widget_common::ownComponent<CHitArea>(*this); }
