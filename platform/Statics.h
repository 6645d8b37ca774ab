// Registry of resets for static state (single-instance slots, caches, static
// classes), so that a test fixture can start every case from a fresh process
// state. Each .cpp that owns static state registers its reset once:
//
//   ZUNA_RESET_STATICS([] { CMain::s_oMain = nullptr; CMain::s_szLang = "english"; });
//
// Main thread only.
#pragma once

#include <functional>

class CStaticResets {
public:
    // Registers a reset; returns true so it can initialise a static.
    static bool add(std::function<void()> fnReset);
    // Runs every registered reset, in registration order.
    static void runAll();
};

#define ZUNA_RESET_CONCAT_INNER(a, b) a##b
#define ZUNA_RESET_CONCAT(a, b) ZUNA_RESET_CONCAT_INNER(a, b)
#define ZUNA_RESET_STATICS(fn) static const bool ZUNA_RESET_CONCAT(s_bStaticReset_, __LINE__) = CStaticResets::add(fn)
