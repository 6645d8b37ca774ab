// Bound callbacks that never dangle.
//
// An action is bound to an owner (a component, or any object that hands out a
// std::weak_ptr to itself). Calling it after its owner is gone does nothing, so
// a dialog's callback may outlive the panel that opened it. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

// One loosely typed value of a callback's parameter list.
using CParamValue = std::variant<std::monostate, bool, int, float, std::string>;
using CParamList = std::vector<CParamValue>;

template <class... Args>
class CAction {
public:
    CAction() = default;

    // Bound to an owner: does nothing once the owner has expired. The
    // callable goes straight into the action's std::function.
    template <class F>
        requires std::is_constructible_v<std::function<void(Args...)>, F&&>
    CAction(std::weak_ptr<const void> wOwner, F&& fn)
        : _wOwner(std::move(wOwner)), _fn(std::forward<F>(fn)), _bBound(true) {}

    // Any plain callable (a free function such as gameStateManager::nullFunc,
    // a lambda): not bound to an owner, always runs.
    template <class F>
        requires(!std::is_same_v<std::decay_t<F>, CAction> && std::is_invocable_v<F&, Args...>)
    CAction(F&& fn) : _fn(std::forward<F>(fn)) {}

    // Free callable with no owner (tests, static classes): always runs.
    static CAction free(std::function<void(Args...)> fn) {
        CAction a;
        a._fn = std::move(fn);
        return a;
    }

    // Exchanges the two actions' owners and callables (no callable is moved
    // through a temporary).
    void swap(CAction& o) noexcept {
        _wOwner.swap(o._wOwner);
        _fn.swap(o._fn);
        std::swap(_bBound, o._bBound);
    }

    // True when calling would run something.
    bool isValid() const { return _fn && (!_bBound || !_wOwner.expired()); }
    explicit operator bool() const { return isValid(); }

    void operator()(Args... args) const {
        if (!_fn) return;
        if (_bBound) {
            // Keep the owner alive for the duration of the call.
            auto pOwner = _wOwner.lock();
            if (!pOwner) return;
            _fn(std::forward<Args>(args)...);
            return;
        }
        _fn(std::forward<Args>(args)...);
    }

private:
    std::weak_ptr<const void> _wOwner;
    std::function<void(Args...)> _fn;
    bool _bBound = false;
};

// The shell's usual callback: receives a parameter list that is absent (null)
// or holds values; every call the shell makes passes it absent or empty.
using ActionWithParam = CAction<const CParamList*>;

// Binds a member function of an owner held by a shared_ptr-derived weak handle.
// Usage: bindAction(weakSelf, this, &CConfirmPanel::_onConfirm).
// An owner that reports isDestroyed() (a component) is gone from its
// destruction on, even while something still holds its memory.
template <class Owner, class... Args>
CAction<Args...> bindAction(std::weak_ptr<const void> wOwner, Owner* pOwner, void (Owner::*pMethod)(Args...)) {
    return CAction<Args...>(std::move(wOwner), [pOwner, pMethod](Args... args) {
        if constexpr (requires { pOwner->isDestroyed(); }) {
            if (pOwner->isDestroyed()) return;
        }
        (pOwner->*pMethod)(std::forward<Args>(args)...);
    });
}
