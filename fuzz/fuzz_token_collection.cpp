#include "FuzzInput.h"
#include "sdk/DuplicateKeyException.h"
#include "sdk/TokenCollection.h"
#include "sdk/UriFormatException.h"

// Any text either parses or fails with one of the two documented errors; anything else
// escaping (or a crash) is a finding.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Qavo::Sdk::Veyl;
    try {
        const auto tokens = TokenCollection::Parse(FuzzText(data, size));
        (void)tokens.GetValue("token", "");
    } catch (const UriFormatException&) {
    } catch (const DuplicateKeyException&) {
    }
    return 0;
}
