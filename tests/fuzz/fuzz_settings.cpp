// Any bytes can stand in the settings file: the reading must end with every
// line either taken or refused in one line that names the file and a line
// of it, and take only known settings, with values free of control
// characters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/host/config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const VariableLookup none = [](const char*) -> const char* { return nullptr; };
    const SettingsReading reading = readSettings(text, "/f", none);
    if (!reading.problem.empty()) {
        if (reading.problem.rfind("/f:", 0) != 0 || !reading.fromFile.empty()) std::abort();
        return 0;
    }
    for (const auto& [variable, value] : reading.fromFile) {
        bool known = false;
        for (const SettingKey& key : settingKeys()) known = known || variable == key.variable;
        if (!known || value.empty()) std::abort();
        for (unsigned char c : value)
            if (c < 0x20 || c == 0x7f) std::abort();
    }
    return 0;
}
