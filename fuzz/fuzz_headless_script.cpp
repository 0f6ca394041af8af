// libFuzzer target: the headless script parser on arbitrary text.
#include <cstdint>
#include <string>

#include "platform/headless_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const platform::HeadlessScript script = platform::parse_headless_script(text);
    (void)script;
    return 0;
}
