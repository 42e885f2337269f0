// The main window's position between runs: the window placement as the text
// of ten numbers "flags,show,minX,minY,maxX,maxY,left,top,right,bottom",
// stored as "WindowPos" of section "Settings" in the application's profile.
#pragma once

#include <windows.h>

#include <string>

// The text of a placement (its fields after the length).
std::string FormatWindowPosition(const WINDOWPLACEMENT& placement);
// The placement a text stands for, with its length set; false unless ten
// numbers can be read from it.
bool ParseWindowPosition(const char* text, WINDOWPLACEMENT* placement);

// Applies the stored placement to the window; a window shown minimised or
// maximised comes back simply shown. False, leaving the window as it is, when
// nothing usable is stored.
bool ReadWindowPlacement(HWND window);
// Stores the window's placement, remembering in its flags whether it is
// maximised; false when the placement cannot be had or stored.
bool WriteWindowPlacement(HWND window);
