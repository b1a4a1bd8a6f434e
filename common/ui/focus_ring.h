#pragma once
// The focus ring: the control that has the keyboard focus (a button, a field, a grid) carries a ring
// in the program's accent colour, whatever its own style sheet draws, so that a person working with
// the keyboard always sees where a key goes. One ring serves the whole application and follows the
// focus from window to window.
class QFocusFrame;
class QWidget;

// Starts following the focus (once is enough).
void InstallFocusRing();
// The ring as it stands: null before InstallFocusRing(); its widget() is the control it surrounds.
QFocusFrame* FocusRing();
// Whether a control gets the ring when it has the focus: controls reached by Tab, not a popup's,
// not a cell editor inside a grid (the grid shows its current cell).
bool ShowsFocusRing(const QWidget* control);

// The colour of the ring.
inline constexpr unsigned kFocusRingRgb = 0x1A73E8;
