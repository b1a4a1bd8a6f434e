#pragma once
// The sales screen's border and colour scheme (SysSetup.ini [POS] ms and ys).
class TForm1;

// [POS] ms non-zero (the default): borderless, covering the screen; 0: a normal window.
void SetBorderStyle(TForm1& form);
// [POS] ys 0 (the default): the light scheme; non-zero: the dark scheme.
void SetWindowsColor(TForm1& form);
bool DarkSchemeInEffect(const TForm1& form);
// F11: announces the switch to the other scheme and stores it for the next start.
void SwitchColourScheme();
