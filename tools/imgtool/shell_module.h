// The part of imgtool that needs the Windows layer: the JBIG library's
// commands (shell/) and the program's services to the TIFF file object (JPEG
// pages through the maker's JPEG library). They live in a module of their
// own, loaded on first use, so that the commands that need neither (turns,
// scaling, fax, plain TIFF) start without loading that layer and the many
// libraries behind it.
#pragma once

// Installs the stand-ins that load the module when a JPEG page is met, and
// sends the TIFF object's traces to standard error when SCANDESK_DEBUG is set
// (as the Windows layer's debug output does). Call once, first thing.
void ImgtoolInstallLazyServices();

// Loads the module (once): its commands register themselves and its
// services replace the stand-ins. False, after a message, when it cannot be
// loaded.
bool ImgtoolLoadShell();
