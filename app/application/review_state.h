// The MICR review: the modeless review dialog while it is open.
#pragma once

class CMicrConf;

struct ReviewState {
  CMicrConf* m_pMicrConf = nullptr;
};
