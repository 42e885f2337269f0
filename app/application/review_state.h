// The MICR review: the modeless review dialog while it is open, and whether a
// correction it sent is being carried out.
#pragma once

class CMicrConf;

struct ReviewState {
  CMicrConf* m_pMicrConf = nullptr;
  // While set, the review window is disabled and its commands are ignored.
  bool m_bCorrecting = false;
};
