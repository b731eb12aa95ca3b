// Fuzz target: the model-file reader of the stand-in host. Any bytes either
// load, and then dump to a text that loads back to the same dump, or are
// refused whole with one error line, the models left as they were. A file
// with a NUL byte never loads: the parser would stop reading at it.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "models.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static const std::string default_dump = [] {
        host::ModelStore store;
        store.load_default();
        return store.to_json();
    }();
    host::ModelStore store;
    store.load_default();
    const std::string text(reinterpret_cast<const char *>(data), size);
    std::string error;
    if (!store.load_text(text, "fuzz.json", &error)) {
        FUZZ_CHECK(!error.empty(), "refused without a reason");
        FUZZ_CHECK(error.find('\n') == std::string::npos, "an error of more than one line");
        FUZZ_CHECK(error.rfind("fuzz.json", 0) == 0, "an error that does not name the file");
        FUZZ_CHECK(store.to_json() == default_dump, "a refused file changed the models");
        return 0;
    }
    // JSON holds no NUL byte: a file that has one is not read in part.
    FUZZ_CHECK(text.find('\0') == std::string::npos, "a file with a NUL byte loaded");
    const std::string dump = store.to_json();
    host::ModelStore again;
    FUZZ_CHECK(again.load_text(dump, "dump.json", &error), "a dump that does not load: " + error);
    FUZZ_CHECK(again.to_json() == dump, "a dump that does not load back the same");
    return 0;
}
