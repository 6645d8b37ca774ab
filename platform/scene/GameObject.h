// Scene objects, components and weak handles.
//
// Ownership: the scene owns its root objects, an object owns its children and
// its components (shared_ptr). Everyone else holds a Ref<T> (a weak handle).
// destroy() is deferred to the end of the frame; from then on every Ref to the
// object or to one of its components reads as absent. Main thread only.
#pragma once

#include "Action.h"
#include "Math.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CGameObject;
class CComponent;

// Weak handle to an object or a component. Reads as null once the target is
// destroyed (after the end of the frame in which destroy() was called).
//
// The handle keeps the target's address beside its weak pointer: everything
// that holds a handle runs on the main thread, so a target whose owners have
// not all let go (a plain load of the use count) is alive for the whole call,
// and get() needs no lock (two atomic read-modify-writes) of the weak pointer.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const std::shared_ptr<T>& p) : _w(p), _p(p.get()) {}
    // From a weak pointer and the address it points to (no lock on the way).
    Ref(std::weak_ptr<T> w, T* p) : _w(std::move(w)), _p(p) {}
    template <class U>
    Ref(const Ref<U>& other) : Ref(std::static_pointer_cast<T>(other.lock())) {}

    T* get() const {
        if (!_p || _w.expired() || _p->isDestroyed()) return nullptr;
        return _p;  // owned by the scene tree, which outlives this call
    }
    std::shared_ptr<T> lock() const {
        auto p = _w.lock();
        return (p && !p->isDestroyed()) ? p : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }  // only on a handle known to be present
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    void reset() {
        _w.reset();
        _p = nullptr;
    }

private:
    std::weak_ptr<T> _w;
    T* _p = nullptr;
};

// Base of every component. Lifecycle, in order:
//   awake()      when the component is created (added or instantiated)
//   onEnable()   the first time it is active in the hierarchy: right after
//                awake() when its object is active then, otherwise as soon as
//                setActive()/setParent() makes it active (once only)
//   start()      before its first update(), in step 3 of the next tick: a
//                component added during a tick starts in the following one
//   update()     every frame while active in the hierarchy
//   onMouseOver() every frame while the pointer is over this object's
//                 frontmost hit area; onMouseExit() when it leaves it (not when
//                 the hit area is switched off, its object deactivated or
//                 destroyed: a widget that is off hears nothing)
//   onGUI()      during the immediate-mode drawing pass, while active
//   onApplicationFocus(bool) when the app gains or loses focus
//   onDestroy()  when its object is destroyed at the end of the frame (the
//                object and its children still read as present inside it)
// A template builder sets an object's active flag before attaching its
// components, so that an inactive object's components are not enabled early.
class CComponent : public std::enable_shared_from_this<CComponent> {
public:
    virtual ~CComponent() = default;

    CGameObject* gameObject() const { return _pObject; }
    bool isDestroyed() const { return _bDestroyed; }
    // Active when its object is active in the hierarchy.
    bool isActive() const;

    // Weak owner token for bindAction.
    std::weak_ptr<const void> weakSelf() const { return weak_from_this(); }

    // Template properties ("props" of a component entry), given before awake().
    // Default: none read.
    virtual void loadProps(const class CJsonValue& oProps);

protected:
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void onMouseOver() {}
    virtual void onMouseExit() {}
    virtual void onGUI() {}
    virtual void onApplicationFocus(bool /*bFocus*/) {}
    virtual void onDestroy() {}

private:
    friend class CGameObject;
    friend class CScene;
    CGameObject* _pObject = nullptr;
    bool _bAwoken = false;
    bool _bEnabledOnce = false;
    bool _bStarted = false;
    bool _bDestroyed = false;
};

class CGameObject : public std::enable_shared_from_this<CGameObject> {
public:
    // --- Creation and destruction -----------------------------------------
    // Creates an active object; a null parent makes it a root of the scene.
    // A destroyed parent gives a null handle and a log line.
    static Ref<CGameObject> create(const std::string& szName, CGameObject* pParent = nullptr);
    // Marks this object and its subtree for destruction at the end of the frame.
    // Until then it reads as present (isPendingDestroy() true); a second call
    // is harmless. Children created under it meanwhile go with it.
    void destroy();
    // Static form that accepts an absent object.
    static void destroy(const Ref<CGameObject>& oObject);
    bool isDestroyed() const { return _bDestroyed; }
    bool isPendingDestroy() const { return _bPendingDestroy; }

    // --- Identity and hierarchy --------------------------------------------
    const std::string& name() const { return _szName; }
    void setName(const std::string& szName) { _szName = szName; }
    CGameObject* parent() const { return _pParent; }
    // Reparents, keeping the local position and scale. Null: becomes a root.
    void setParent(CGameObject* pParent);
    const std::vector<std::shared_ptr<CGameObject>>& children() const { return _aChildren; }
    Ref<CGameObject> ref() { return Ref<CGameObject>(weak_from_this(), this); }

    // Direct child with exactly this name (active or not), or null.
    CGameObject* findChild(std::string_view szName) const;
    // Nested child by path of names joined by "/" ("general_panel/Header/Exit").
    CGameObject* findPath(std::string_view szPath) const;
    // First active object in the scene with exactly this name (tree order:
    // depth first, roots in creation order), or null. An object marked with
    // destroy() is still found until the end of the frame.
    static CGameObject* find(std::string_view szName);

    // --- Active flag --------------------------------------------------------
    bool activeSelf() const { return _bActive; }
    bool activeInHierarchy() const;
    // Turning an object on enables (onEnable) the components of its subtree
    // that become active in the hierarchy for the first time.
    void setActive(bool bActive);

    // --- Transform (local to the parent; the world is scene units, y up) ---
    Vec3 localPosition() const { return _vLocalPosition; }
    void setLocalPosition(Vec3 v) { _vLocalPosition = v; }
    Vec3 localScale() const { return _vLocalScale; }
    void setLocalScale(Vec3 v) { _vLocalScale = v; }
    Vec3 worldPosition() const;
    void setWorldPosition(Vec3 v);
    Vec3 worldScale() const;

    // --- Components -----------------------------------------------------------
    // Adds a component; its awake() runs at once.
    template <class T, class... A>
    T* addComponent(A&&... args) {
        auto p = std::make_shared<T>(std::forward<A>(args)...);
        T* pRaw = p.get();
        attachComponent(std::move(p));
        return pRaw;
    }
    // First component of type T (or derived), or null.
    template <class T>
    T* getComponent() const {
        for (const auto& p : _aComponents)
            if (auto* pT = dynamic_cast<T*>(p.get())) return pT;
        return nullptr;
    }
    // Weak handle to the first component of type T.
    template <class T>
    Ref<T> getComponentRef() const {
        for (const auto& p : _aComponents)
            if (auto pT = std::dynamic_pointer_cast<T>(p)) return Ref<T>(pT);
        return nullptr;
    }
    // getComponent<T>() remembered in oCache for callers that ask often: the
    // handle is checked first, so a cached component that was destroyed or
    // belongs to another object is looked up again, never touched.
    template <class T>
    T* getComponent(Ref<T>& oCache) const {
        if (T* p = oCache.get(); p && p->gameObject() == this) return p;
        oCache = getComponentRef<T>();
        return oCache.get();
    }
    const std::vector<std::shared_ptr<CComponent>>& components() const { return _aComponents; }
    // Adds an already constructed component (template instantiation): props
    // (when given) go to loadProps(), then awake() runs. Null or already
    // attached components are refused with a log line.
    void attachComponent(std::shared_ptr<CComponent> pComponent, const class CJsonValue* pProps = nullptr);

    ~CGameObject();

private:
    friend class CScene;
    CGameObject() = default;
    // onEnable of the components in the active part of this subtree that
    // were never enabled.
    void _enableFirstTime();

    std::string _szName;
    bool _bActive = true;
    bool _bPendingDestroy = false;
    bool _bDestroyed = false;
    Vec3 _vLocalPosition{};
    Vec3 _vLocalScale{1.0f, 1.0f, 1.0f};
    CGameObject* _pParent = nullptr;
    std::vector<std::shared_ptr<CGameObject>> _aChildren;
    std::vector<std::shared_ptr<CComponent>> _aComponents;
};
