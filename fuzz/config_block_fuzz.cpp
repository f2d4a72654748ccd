// The configuration block inside the executable: any 2646 bytes decode into
// a record, and the record encodes into a block that decodes into the same
// record again (booleans settle on 0 and 1, every other byte stays).
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "fuzz/fuzz_check.h"
#include "config/choices.h"
#include "config/config_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  config::ConfigBlock input{};
  std::copy_n(data, std::min(size, input.size()), input.begin());

  const config::ConfigRecord record = config::DecodeConfig(input);
  const config::ConfigBlock once = config::EncodeConfig(record);
  const config::ConfigBlock twice = config::EncodeConfig(config::DecodeConfig(once));
  FUZZ_CHECK(once == twice);

  // Only a boolean field may change a byte, and only to 1.
  for (size_t i = 0; i < input.size(); ++i) {
    FUZZ_CHECK(once[i] == input[i] || (once[i] == 1 && input[i] > 1));
  }

  // The texts the setup screen shows for the stored codes.
  (void)config::DefaultMethodText(record.DefaultMethod);
  (void)config::ChoiceText(config::FailedDispositionTexts, record.FailedDisposition);
  (void)config::ChoiceText(config::FlowControlTexts, record.FlowControl);
  (void)config::ChoiceText(config::ActivityWhenTexts, record.WriteDescWhen);
  for (const auto& field : {record.LogFileName.Text(), record.ScanCommand.Program.Text()}) {
    FUZZ_CHECK(field.size() <= 255);
  }
  return 0;
}
