// Faults that the sanitizer build must catch, one a run: the program exits 0
// only when the sanitizers let the fault pass, so its tests are expected to
// fail. If they ever pass, the sanitizers have stopped biting.
//
//   sanitizer_bites heap-overrun     writes one byte past a heap block
//   sanitizer_bites leak             loses the only pointer to a heap block
//   sanitizer_bites signed-overflow  adds past the largest int
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Keeps the compiler from seeing through the values.
volatile int one = 1;
char *volatile kept = nullptr;

int heap_overrun() {
    const std::size_t size = 84 * std::size_t(one);
    char *line = static_cast<char *>(std::malloc(size));
    std::memset(line, 'x', size);
    line[size] = '\0';   // one past the end
    std::free(line);
    return 0;
}

int leak() {
    kept = static_cast<char *>(std::malloc(32 * std::size_t(one)));
    kept[0] = 'x';
    kept = nullptr;      // the block is lost
    return 0;
}

int signed_overflow() {
    int big = INT_MAX - 1 + one;
    big += one;          // past INT_MAX
    std::printf("%d\n", big);
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    const struct {
        const char *name;
        int (*run)();
    } faults[] = {
        {"heap-overrun", heap_overrun},
        {"leak", leak},
        {"signed-overflow", signed_overflow},
    };
    if (argc == 2)
        for (const auto &f : faults)
            if (std::strcmp(argv[1], f.name) == 0) return f.run();
    std::fprintf(stderr, "usage: sanitizer_bites heap-overrun|leak|signed-overflow\n");
    return 2;
}
