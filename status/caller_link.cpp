#include "status/caller_link.h"

#include <utility>

namespace status {

namespace {

std::function<void(std::string_view)>& TestSink() {
  static std::function<void(std::string_view)> sink;
  return sink;
}

}  // namespace

// The serial port itself is not driven yet: without a test sink nothing is sent.
void SendToCaller(std::string_view bytes) {
  if (TestSink()) TestSink()(bytes);
}

// The serial line is not driven yet: the link stays closed.
void OpenCallerLink() {}

void CloseCallerLink() {}

void DrainCallerOutput(int32_t /*ticks*/) {}

std::string CarrierText() { return {}; }

bool CallerLinkUp() { return false; }

void SuspendCallerLink() {}

void ResumeCallerLink() {}

void SetCallerTestSink(std::function<void(std::string_view)> sink) { TestSink() = std::move(sink); }

void ClearCallerTestSink() { TestSink() = nullptr; }

}  // namespace status
