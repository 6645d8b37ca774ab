// The simulator's keys: which device event a key press of the window stands
// for. Kept apart from the window so that the table can be tested without one.
//
//   Escape                  the back key (any modifiers)
//   Ctrl+N                  network on / off
//   Ctrl+Left, Ctrl+Right   a quarter turn counter-clockwise / clockwise
//   Ctrl+R                  portrait / landscape
//   Ctrl+I                  the protocol inspector shown
//
// Every other key goes on to the web view. Thread-compatible (a pure function).
#pragma once

enum class ESimulatorKey {
    None,
    Back,
    ToggleNetwork,
    RotateCounterClockwise,
    RotateClockwise,
    SwapOrientation,
    Inspector
};

// iKey is a GDK key value, iModifiers a GdkModifierType mask.
ESimulatorKey simulatorKeyOf(unsigned iKey, unsigned iModifiers);
