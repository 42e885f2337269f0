// The toolbar's tooltips: one language text per toolbar command, copied into
// the tooltip request of either character width.
#pragma once

#include <windows.h>

// The language text number of a toolbar command's tooltip; 0 for a command
// without one.
int ToolTipTextNumber(UINT command);

// Answers a tooltip request (TTN_NEEDTEXTA or TTN_NEEDTEXTW) for the tool in
// its header with that command's text, cut to the request's 80-character field
// (always ended by a zero). False, leaving the request as it was, for another
// request code or a command without a tooltip.
bool AnswerToolTipRequest(NMHDR* request);
