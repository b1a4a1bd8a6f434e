#pragma once
// Set_Initialization: run once by the start-up sequence: the cached lists empty and the program's
// date formats set. (Qt paints every window double-buffered already.)
void Set_Initialization();
