// The resource store: sprites, fonts, sounds, materials and panel templates by
// resource path ("sprites/but_exit", "prefab/ConfirmPanel", "sounds/press_button",
// "shaders/saturation", "fonts/boogaloo.regular").
//
// Files live under an assets root (the repository's assets/ on desktop and in
// tests): a sprite is PATH.png, a sound PATH.wav, a font PATH.ttf (or .otf), a
// material PATH.json ({"desaturate": true, "saturation": 0}; absent keys keep
// the default look), a template PATH.json. Sprites, sounds and fonts are
// loaded once and shared; a sprite's size comes from its PNG header and a
// sound's duration from its WAV header, nothing is decoded here. A missing
// path or a broken file gives one debug-log line and a null result; nothing
// throws. Main thread only.
//
// Template format (JSON): an object tree.
//   { "name": "ConfirmPanel", "position": [x, y, z], "scale": [x, y, z],
//     "active": true,
//     "sprite": { "path": "sprites/panel", "color": "FFFFFFFF", "order": 0 },
//     "text":   { "text": "...", "font": "fonts/...", "size": 0.5,
//                 "color": "FFFFFFFF", "align": "MiddleCenter", "box": [w, h],
//                 "effect": "outline" | "shadow", "effectColor": "000000FF" },
//     "hitArea": { "size": [w, h] } | "sprite" (the sprite's size),
//     "components": [ { "type": "CConfirmPanel", "props": { ... } } ],
//     "children": [ ... ] }
// Every key is optional. A missing "name" gives the root the last part of the
// template path and a child "GameObject"; "position" and "scale" take two or
// three numbers. Colours are "RRGGBBAA" (characters after the eighth are
// ignored; a malformed one is logged and reads as white). "sprite" may also
// name a "material" path; "hitArea" may carry "enabled": false.
//
// Instantiation order: first the whole object tree with its sprites, texts
// and hit areas; then the listed components, children's before their
// parent's (depth first, each object's list in order), each getting
// loadProps() with its "props" object (an empty object when absent) and then
// awake(). So a component's awake() finds every object of the template and
// every component below its own object. An unknown type, a
// missing sprite or a malformed field costs one log line and the rest of the
// tree still builds. Parsed templates are cached: a file is read once.
//
// Resource paths are relative to the root: one that is absolute, holds a ".."
// part, a backslash or a NUL is refused (log line, null) so that no path
// reaches outside the assets root.
#pragma once

#include "../scene/GameObject.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

// A sprite image: its resource path, its file and its size in pixels (known
// without drawing it).
class CSprite {
public:
    std::string szPath;
    std::string szFile;  // absolute file path of the PNG
    int iWidth = 0;
    int iHeight = 0;
    // Size in scene units at scale 1 (100 pixels per unit).
    float widthUnits() const { return static_cast<float>(iWidth) / 100.0f; }
    float heightUnits() const { return static_cast<float>(iHeight) / 100.0f; }
};

// A material: the default sprite look or the desaturating shader.
class CMaterial {
public:
    std::string szPath;  // empty for the default material
    bool bDesaturate = false;
    float fSaturation = 1.0f;
};

// A loaded sound clip.
class CAudioClip {
public:
    std::string szPath;
    std::string szFile;
    float fSeconds = 0.0f;
};

// A font file.
class CFont {
public:
    std::string szPath;
    std::string szFile;
};

// Maps a component type name of a template to a factory. Registered once per
// type (see ZUNA_REGISTER_COMPONENT).
class CComponentRegistry {
public:
    using Factory = std::function<std::shared_ptr<CComponent>()>;
    static void add(const std::string& szType, Factory fnFactory);
    static std::shared_ptr<CComponent> create(const std::string& szType);
    static bool has(const std::string& szType);
};

// Registers component type T under its own name, at static-initialisation time.
#define ZUNA_REGISTER_COMPONENT(T)                                         \
    static const bool s_bRegistered_##T = [] {                             \
        CComponentRegistry::add(#T, [] { return std::make_shared<T>(); }); \
        return true;                                                       \
    }()

class CResources {
public:
    // Folder that holds prefab/, sprites/, sounds/, fonts/ and shaders/.
    static void setRoot(const std::string& szRoot);
    static const std::string& root();

    static std::shared_ptr<const CSprite> loadSprite(const std::string& szPath);
    // A new, separate instance of the sprite (same image, own identity).
    static std::shared_ptr<const CSprite> loadSpriteInstance(const std::string& szPath);
    static std::shared_ptr<const CAudioClip> loadAudioClip(const std::string& szPath);
    static std::shared_ptr<const CFont> loadFont(const std::string& szPath);
    // A fresh instance of the material at the path.
    static std::shared_ptr<const CMaterial> loadMaterial(const std::string& szPath);
    // The default sprite material (a new instance each call).
    static std::shared_ptr<const CMaterial> defaultMaterial();

    // Builds a new object tree from the template at szPath under pParent (a root
    // when null). Null, with a log line, when the template is missing or broken.
    static Ref<CGameObject> instantiate(const std::string& szPath, CGameObject* pParent = nullptr);

    // The file of a resource: root/PATH + szExtension (".png"). Empty, with a
    // log line, when the path is refused.
    static std::string filePath(const std::string& szPath, const std::string& szExtension);

    // Counts for the diagnostic overlay, of what is loaded at the moment:
    // sprite images alive (the cached ones and live separate instances),
    // cached audio clips, material instances alive.
    static int loadedTextureCount();
    static int loadedAudioClipCount();
    static int loadedMaterialCount();

    // Drops the caches, parsed templates included; the root stays (tests).
    static void reset();
};
