#include "base/platform.h"

void CPlatform::MessageBox(const std::string& text) {
  if (m_nHolds > 0) {
    m_heldMessages.push_back(text);
    return;
  }
  ++m_nShowing;
  ShowMessageBox(text);
  --m_nShowing;
}

void CPlatform::ShowHeldMessages() {
  // Taken out first: a message shown here may lead to more, which are shown at once.
  std::vector<std::string> messages;
  messages.swap(m_heldMessages);
  for (const std::string& text : messages) MessageBox(text);
}
