// Message formatting on arbitrary translated texts: whatever a translator writes, filling it reads only
// the arguments given and writes only the text returned.
#include "framework/LanguageTable.h"
#include "platform/files.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::u16string pattern =
        quillet::platform::fromUtf8(std::string(reinterpret_cast<const char *>(data), size));
    const std::u16string filled = quillet::formatMessage(pattern, {3, 2.5, u"Pine Valley", -7, u'x'});
    quillet::placeholdersMatch(pattern, u"%s\nHole %d");
    if (pattern.find(u'%') == std::u16string::npos && filled != pattern)
        std::abort();
    return 0;
}
