/*
 * Builds a tree of game objects from a JSON template in two passes. The first walks the nodes,
 * creates each object with its transform, sprite, text and hit area, and queues its component
 * entries; the second creates the queued components through the registry and attaches them. The
 * split lets component code run only when the whole tree exists. Queue entries point into the
 * parsed template, so instantiate() holds that template until the build is over. Parsed templates
 * are cached by path and shared between builds.
 */
#include "platform/resources/TemplateLoader.h"

#include "platform/Platform.h"
#include "platform/json/Json.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Renderers.h"

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <vector>

namespace {

// Same prefix as the resource store, so template messages appear in the log beside those of the
// other resources.
const char* const LOG_PREFIX = "CResources: ";

// Entries are shared pointers, so clearing the map leaves intact a template that a running build
// still holds.
std::map<std::string, std::shared_ptr<const CJsonValue>>& parsedTemplates() {
    static std::map<std::string, std::shared_ptr<const CJsonValue>> s_aTemplates;
    return s_aTemplates;
}

// The parsed template, read and cached on first use; null (logged) when
// missing or broken.
std::shared_ptr<const CJsonValue> loadTemplate(const std::string& szPath) {
    auto& aTemplates = parsedTemplates();
    if (auto it = aTemplates.find(szPath); it != aTemplates.end()) return it->second;

    const std::string szFile = CResources::filePath(szPath, ".json");
    // filePath() has already logged the refusal.
    if (szFile.empty()) return nullptr;
    std::ifstream oIn(szFile, std::ios::binary);
    if (!oIn) {
        CDebug::log(std::string(LOG_PREFIX) + "missing template \"" + szPath + "\" (" + szFile + ")");
        // Failures are not cached: a file added later is found by the next call, and each failed
        // call logs again.
        return nullptr;
    }
    const std::string szText((std::istreambuf_iterator<char>(oIn)), std::istreambuf_iterator<char>());
    auto oJson = CJsonValue::parse(szText);
    if (!oJson || !oJson->isObject()) {
        CDebug::log(std::string(LOG_PREFIX) + "broken template \"" + szPath + "\" (" + szFile +
                    "): " + (oJson ? "the top level is not an object" : "not valid JSON"));
        return nullptr;
    }
    auto pTemplate = std::make_shared<const CJsonValue>(std::move(*oJson));
    aTemplates.emplace(szPath, pTemplate);
    return pTemplate;
}

// Returns -1 for a character that is no hex digit, which _color() checks for before it uses the
// value.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One instantiation: the template's path for log lines, and the component
// entries to attach once the whole tree exists.
class CBuild {
public:
    explicit CBuild(const std::string& szPath) : _szPath(szPath) {}

    Ref<CGameObject> object(const CJsonValue& oNode, CGameObject* pParent, bool bRoot) {
        // For "prefab/ConfirmPanel" the name starts after the slash. Without a slash rfind() gives
        // npos, and npos + 1 wraps to 0, so the whole path is taken.
        std::string szName = bRoot ? _szPath.substr(_szPath.rfind('/') + 1) : "GameObject";
        if (const CJsonValue* p = oNode.get("name")) szName = p->asString(szName);
        Ref<CGameObject> oObject = CGameObject::create(szName, pParent);
        CGameObject* pObject = oObject.get();
        // Ends this branch only: the node's children and components are dropped with it, while the
        // parent's loop goes on with the next child.
        if (!pObject) {
            _log("could not create object \"" + szName + "\"");
            return nullptr;
        }

        if (const CJsonValue* p = oNode.get("position"))
            pObject->setLocalPosition(_vector3(*p, pObject->localPosition(), szName, "position"));
        if (const CJsonValue* p = oNode.get("scale"))
            pObject->setLocalScale(_vector3(*p, pObject->localScale(), szName, "scale"));
        if (const CJsonValue* p = oNode.get("active")) pObject->setActive(p->asBool(true));

        // The sprite has to come before the hit area, which may take its size from the renderer
        // added here.
        if (const CJsonValue* p = oNode.get("sprite")) _sprite(*pObject, *p);
        if (const CJsonValue* p = oNode.get("text")) _text(*pObject, *p);
        if (const CJsonValue* p = oNode.get("hitArea")) _hitArea(*pObject, *p);

        if (const CJsonValue* p = oNode.get("children")) {
            if (!p->isArray()) _log("\"children\" of \"" + szName + "\" is not an array");
            for (const CJsonValue& oChild : p->items()) {
                if (!oChild.isObject()) {
                    _log("a child of \"" + szName + "\" is not an object");
                    continue;
                }
                // The returned reference is not needed, as the child was created under pObject.
                object(oChild, pObject, false);
            }
        }
        // After the children's: an awake() finds every component below its object.
        if (const CJsonValue* p = oNode.get("components")) {
            if (!p->isArray()) _log("\"components\" of \"" + szName + "\" is not an array");
            // Only queued here, with a pointer to the entry rather than a copy. For a root A with
            // child B and grandchild C the recursion queues C's entries, then B's, then A's.
            for (const CJsonValue& oEntry : p->items()) _aPending.push_back({oObject, &oEntry});
        }
        return oObject;
    }

    // Attaches the collected components: children's before their parent's.
    void attachComponents() {
        // Static because attachComponent() is given a pointer to it, so it must not be a temporary
        // of this call.
        static const CJsonValue s_oNoProps = *CJsonValue::parse("{}");
        for (const auto& oPending : _aPending) {
            // Looked up anew for each entry, since component code run for an earlier one may have
            // destroyed this object.
            CGameObject* pObject = oPending.oObject.get();
            if (!pObject) continue;  // destroyed by an earlier component's awake()
            const CJsonValue& oEntry = *oPending.pEntry;
            const CJsonValue* pType = oEntry.get("type");
            const std::string szType = pType ? pType->asString() : std::string();
            // A missing "type" and an empty one end up here alike; only this entry is skipped.
            if (szType.empty()) {
                _log("a component of \"" + pObject->name() + "\" has no type, skipped");
                continue;
            }
            std::shared_ptr<CComponent> pComponent = CComponentRegistry::create(szType);
            if (!pComponent) {
                _log("unknown component type \"" + szType + "\" on \"" + pObject->name() + "\", skipped");
                continue;
            }
            const CJsonValue* pProps = oEntry.get("props");
            if (pProps && !pProps->isObject()) {
                _log("\"props\" of " + szType + " on \"" + pObject->name() + "\" is not an object, ignored");
                // Falls back to the shared empty object below, so the component is still attached.
                pProps = nullptr;
            }
            pObject->attachComponent(std::move(pComponent), pProps ? pProps : &s_oNoProps);
        }
        // Lets go of the object references and of the pointers into the template, which must not
        // be used once the caller releases it.
        _aPending.clear();
    }

private:
    // The reference is kept instead of a raw pointer so that a destroyed object can be noticed
    // before its component is attached.
    struct Pending {
        Ref<CGameObject> oObject;
        const CJsonValue* pEntry;  // inside the cached template, which the caller holds
    };

    void _log(const std::string& szWhat) const {
        CDebug::log(std::string(LOG_PREFIX) + "template \"" + _szPath + "\": " + szWhat);
    }

    // Takes the field's current value as vDefault and returns it unchanged on a malformed field.
    // With two numbers only z is kept: [1, 2] over a default of (0, 0, 5) gives (1, 2, 5).
    Vec3 _vector3(const CJsonValue& oValue, Vec3 vDefault, const std::string& szName, const char* szField) const {
        // Read before the array test, so items() has to be callable on a value of any kind.
        const auto& aItems = oValue.items();
        bool bOk = oValue.isArray() && (aItems.size() == 2 || aItems.size() == 3);
        for (const auto& oItem : aItems) bOk = bOk && oItem.isNumber();
        if (!bOk) {
            _log(std::string("\"") + szField + "\" of \"" + szName + "\" is not 2 or 3 numbers, ignored");
            return vDefault;
        }
        // The indexes are valid because bOk has established two or three items.
        return {static_cast<float>(aItems[0].asNumber()), static_cast<float>(aItems[1].asNumber()),
                aItems.size() == 3 ? static_cast<float>(aItems[2].asNumber()) : vDefault.z};
    }

    Vec2 _vector2(const CJsonValue& oValue, Vec2 vDefault, const char* szField) const {
        const auto& aItems = oValue.items();
        if (!oValue.isArray() || aItems.size() != 2 || !aItems[0].isNumber() || !aItems[1].isNumber()) {
            _log(std::string("\"") + szField + "\" is not 2 numbers, ignored");
            return vDefault;
        }
        return {static_cast<float>(aItems[0].asNumber()), static_cast<float>(aItems[1].asNumber())};
    }

    // "RRGGBBAA", characters after the eighth ignored; white when malformed.
    Color _color(const CJsonValue& oValue, const char* szField) const {
        const std::string szHex = oValue.asString();
        float aChannels[4];
        // At least eight characters are required, which keeps the indexes 0 to 7 below in range.
        // "FFFFFF" without alpha is therefore malformed.
        bool bOk = szHex.size() >= 8;
        for (int i = 0; bOk && i < 4; ++i) {
            const int iHigh = hexDigit(szHex[2 * i]);
            const int iLow = hexDigit(szHex[2 * i + 1]);
            bOk = iHigh >= 0 && iLow >= 0;
            // Two digits make one channel from 0 to 1: "80" is 8 * 16 + 0 = 128, and 128 / 255 is
            // about 0.50. A bad digit also stores a number here, but bOk then ends the loop and
            // the array is not used.
            aChannels[i] = static_cast<float>(iHigh * 16 + iLow) / 255.0f;
        }
        if (!bOk) {
            _log(std::string("malformed colour ") + oValue.printed() + " in \"" + szField + "\", using white");
            return Color{};
        }
        return {aChannels[0], aChannels[1], aChannels[2], aChannels[3]};
    }

    // A spec that is not an object adds no renderer. Otherwise the renderer is added first and
    // each key present overrides one of its settings; absent keys leave the renderer's own
    // defaults.
    void _sprite(CGameObject& oObject, const CJsonValue& oSpec) {
        if (!oSpec.isObject()) {
            _log("\"sprite\" of \"" + oObject.name() + "\" is not an object, ignored");
            return;
        }
        auto* pRenderer = oObject.addComponent<CSpriteRenderer>();
        // A failed load passes null on, leaving a renderer without a sprite; a hit area that asks
        // for the sprite's size then logs that as well.
        if (const CJsonValue* p = oSpec.get("path")) pRenderer->setSprite(CResources::loadSprite(p->asString()));
        if (const CJsonValue* p = oSpec.get("color")) pRenderer->setColor(_color(*p, "sprite.color"));
        // A fractional order is cut toward zero, so 2.7 becomes 2.
        if (const CJsonValue* p = oSpec.get("order")) pRenderer->setSortingOrder(static_cast<int>(p->asNumber(0.0)));
        if (const CJsonValue* p = oSpec.get("material"))
            pRenderer->setMaterial(CResources::loadMaterial(p->asString()));
        if (const CJsonValue* p = oSpec.get("visible")) pRenderer->setVisible(p->asBool(true));
    }

    void _text(CGameObject& oObject, const CJsonValue& oSpec) {
        if (!oSpec.isObject()) {
            _log("\"text\" of \"" + oObject.name() + "\" is not an object, ignored");
            return;
        }
        auto* pText = oObject.addComponent<CText>();
        if (const CJsonValue* p = oSpec.get("text")) pText->setText(p->asString());
        if (const CJsonValue* p = oSpec.get("font")) {
            CResources::loadFont(p->asString());  // logs a missing font now rather than at draw time
            // The text is given the path, not the loaded font; the call above leaves the font in
            // the store's cache.
            pText->setFont(p->asString());
        }
        // The current size is the fallback, so a value that is not a number leaves it as it was.
        if (const CJsonValue* p = oSpec.get("size"))
            pText->setFontSize(static_cast<float>(p->asNumber(pText->fontSize())));
        if (const CJsonValue* p = oSpec.get("color")) pText->setColor(_color(*p, "text.color"));
        if (const CJsonValue* p = oSpec.get("align")) pText->setAlignment(_alignment(p->asString()));
        if (const CJsonValue* p = oSpec.get("box")) pText->setBoxSize(_vector2(*p, pText->boxSize(), "text.box"));
        if (const CJsonValue* p = oSpec.get("effect")) {
            const std::string szEffect = p->asString();
            if (szEffect == "outline") {
                pText->setEffect(ETextEffect::Outline);
            } else if (szEffect == "shadow") {
                pText->setEffect(ETextEffect::Shadow);
            } else if (szEffect != "none") {
                _log("unknown text effect " + p->printed() + ", none used");
            }
        }
        if (const CJsonValue* p = oSpec.get("effectColor")) pText->setEffectColor(_color(*p, "text.effectColor"));
    }

    ETextAlign _alignment(const std::string& szAlign) const {
        static const std::pair<const char*, ETextAlign> s_aNames[] = {
            {"UpperLeft", ETextAlign::UpperLeft},       {"UpperCenter", ETextAlign::UpperCenter},
            {"UpperRight", ETextAlign::UpperRight},     {"MiddleLeft", ETextAlign::MiddleLeft},
            {"MiddleCenter", ETextAlign::MiddleCenter}, {"MiddleRight", ETextAlign::MiddleRight},
            {"LowerLeft", ETextAlign::LowerLeft},       {"LowerCenter", ETextAlign::LowerCenter},
            {"LowerRight", ETextAlign::LowerRight},
        };
        // An exact, case-sensitive match: "middlecenter" is not found and takes the fallback
        // below.
        for (const auto& [szName, eAlign] : s_aNames)
            if (szAlign == szName) return eAlign;
        _log("unknown text alignment \"" + szAlign + "\", MiddleCenter used");
        return ETextAlign::MiddleCenter;
    }

    void _hitArea(CGameObject& oObject, const CJsonValue& oSpec) {
        // Added before the spec is examined, so a malformed spec still leaves a hit area with its
        // initial size.
        auto* pHitArea = oObject.addComponent<CHitArea>();
        if (oSpec.isString() && oSpec.asString() == "sprite") {
            const auto* pRenderer = oObject.getComponent<CSpriteRenderer>();
            const auto pSprite = pRenderer ? pRenderer->sprite() : nullptr;
            if (pSprite) {
                // Uses scene units, not pixels: a 250 by 100 pixel sprite gives 2.5 by 1.0.
                pHitArea->setSize({pSprite->widthUnits(), pSprite->heightUnits()});
            } else {
                _log("hit area of \"" + oObject.name() + "\" takes the sprite's size, but it has no sprite");
            }
            return;
        }
        if (!oSpec.isObject()) {
            _log("\"hitArea\" of \"" + oObject.name() + "\" is neither \"sprite\" nor an object");
            return;
        }
        if (const CJsonValue* p = oSpec.get("size")) pHitArea->setSize(_vector2(*p, pHitArea->size(), "hitArea.size"));
        if (const CJsonValue* p = oSpec.get("enabled")) pHitArea->setEnabled(p->asBool(true));
    }

    std::string _szPath;
    std::vector<Pending> _aPending;
};

}  // namespace

Ref<CGameObject> CTemplateLoader::instantiate(const std::string& szPath, CGameObject* pParent) {
    // Held for the whole build: the pending component entries point into it.
    std::shared_ptr<const CJsonValue> pTemplate = loadTemplate(szPath);
    if (!pTemplate) return nullptr;
    CBuild oBuild(szPath);
    Ref<CGameObject> oRoot = oBuild.object(*pTemplate, pParent, true);
    // Without a root nothing is attached, and loadTemplate() or object() has already logged why.
    if (!oRoot) return nullptr;
    // Must follow the complete object() call, since attaching runs component code that may look
    // through the tree.
    oBuild.attachComponents();
    return oRoot;
}

// The next instantiate() of any path reads its file again; trees already built are not affected.
void CTemplateLoader::reset() { parsedTemplates().clear(); }
