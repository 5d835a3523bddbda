// A platform that records what the logic asked of it.
#pragma once

#include <string>
#include <vector>

#include "base/platform.h"

class CFakePlatform : public CPlatform {
 public:
  void MessageBox(const std::string& text) override { m_messages.push_back(text); }
  void BeginWaitCursor() override { ++m_nWaitDepth; ++m_nWaitCalls; }
  void EndWaitCursor() override { --m_nWaitDepth; }

  std::vector<std::string> m_messages;
  int m_nWaitDepth = 0;  // 0 whenever every busy cursor has been restored
  int m_nWaitCalls = 0;
};
