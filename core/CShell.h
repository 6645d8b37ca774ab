// CShell: builds the app's one screen, the objects that carry the shell's
// components, in a fixed order.
//
// Each row names an object and the component type it carries (attached by
// type name through CComponentRegistry), or a template to instantiate. Every
// type is registered by the shell's own object files; a row whose type or
// template cannot be found (a binary linked without them) is skipped with a
// debug-log line rather than stopping the start.
//
// Order matters three times: the overlay's start must come before the
// splash's (the splash hides the home interface when it starts), and the ads
// manager's before the rewarded flow's and the web view host's (the host's
// first margins keep room for the banner the manager's provider measures).
// Starts run in attachment order, and the
// controller's start-up creates the splash while it is attached, so the
// overlay is instantiated before the controller. The overlay does its work in
// start(), so the controller's start-up still runs before any object of the
// shell starts. Add a new screen object as a row of the table in CShell.cpp.
//
// The performance meter is a developer's overlay: the screen carries its
// object switched off (nothing drawn, nothing covered) unless the entry point
// asks for it, as the simulator's --perf does. Main thread only.
#pragma once

#include <string>
#include <vector>

class CShell {
public:
    CShell() = delete;

    struct CRow {
        std::string szObject;      // name of the object to create (template rows: unused)
        std::string szComponent;   // component type to attach (template rows: empty)
        std::string szTemplate;    // template to instantiate instead ("prefab/Interface")
        bool bDiagnostic = false;  // created switched off unless diagnostics are asked for
    };

    struct COptions {
        bool bPerformanceMeter = false;  // the frame-rate, memory and object-count overlay
    };

    // The screen's rows, in creation order.
    static const std::vector<CRow>& rows();

    // Creates every row's object. Call once, after CPlatform is filled and the
    // resource root is set; the first frame tick then starts the components.
    static void start(const COptions& oOptions);
    static void start() { start(COptions{}); }
};
