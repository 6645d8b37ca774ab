// The leak checker of a sanitized build (address sanitizer) and the web
// engine: the engine loses a few small objects of every web view it creates
// (a bare view in a program of a few lines shows them too), in frames that
// carry no names a suppression (tests/sanitizers/lsan.supp) could match.
// CEngineAllocations, held around a call into the engine, leaves what the
// engine allocates inside it unchecked (the view object among them); nothing
// of the shell runs there. Outside such builds it does nothing.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define ZUNA_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZUNA_LEAK_CHECK 1
#endif
#endif

#ifdef ZUNA_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
using CEngineAllocations = __lsan::ScopedDisabler;
#else
// A destructor of its own, so that a held one is no unused variable.
struct CEngineAllocations {
    ~CEngineAllocations() {}
};
#endif
