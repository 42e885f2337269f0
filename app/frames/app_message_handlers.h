// The application's side of the main window's private messages. The main
// frame hands every one of them to the application object through these
// calls; the application object overrides each with the feature that handles
// it (scanning, batch pages, the MICR review, the panel buttons).
#pragma once

#include "app/application/app_messages.h"

#include <windows.h>

class AppMessageHandlers {
 public:
  // A single-page scan's page (or none at its end) with its status.
  virtual void OnPageScanned(PageMessage* /*message*/, int /*status*/) {}
  // A batch page with its status, or none with the worker's end code.
  virtual void OnBatchPage(PageMessage* /*message*/, int /*status*/) {}
  // The review dialog's corrected code line, valid during the call.
  virtual void OnMicrCorrected(const char* /*text*/, WPARAM /*unused*/) {}
  virtual void OnMicrNext() {}
  virtual void OnMicrPrev() {}
  // Panel buttons 1, 2 and 4 while no dialog or box is open; held when the
  // button was held down.
  virtual void OnPanelStart(BOOL /*held*/) {}
  virtual void OnPanelStop(BOOL /*held*/) {}
  virtual void OnPanelDoubleFeed(BOOL /*held*/) {}

 protected:
  AppMessageHandlers() = default;
  ~AppMessageHandlers() = default;
};
