// The main of a fuzz harness outside the fuzz build: feeds it each input of the folders (or
// files) named on the command line once, in name order, the way libFuzzer runs a corpus. A
// finding aborts, as under the fuzzer; a folder without inputs fails too, so a seed folder that
// was renamed or emptied is not taken for a pass.
//   fuzz_<name> FOLDER_OR_FILE...
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);
// Only the harnesses that need a start (an application object, say) define it.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int *argc, char ***argv);

int main(int argc, char **argv)
{
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    namespace fs = std::filesystem;
    std::vector<fs::path> entradas;
    for (int i = 1; i < argc; ++i) {
        const fs::path ruta(argv[i]);
        if (fs::is_directory(ruta)) {
            for (const auto &e : fs::directory_iterator(ruta))
                if (e.is_regular_file())
                    entradas.push_back(e.path());
        } else {
            entradas.push_back(ruta);
        }
    }
    std::sort(entradas.begin(), entradas.end());
    if (entradas.empty()) {
        std::fprintf(stderr, "no inputs to replay\n");
        return 1;
    }
    for (const fs::path &ruta : entradas) {
        std::ifstream archivo(ruta, std::ios::binary);
        if (!archivo) {
            std::fprintf(stderr, "cannot read %s\n", ruta.c_str());
            return 1;
        }
        const std::vector<char> bytes{std::istreambuf_iterator<char>(archivo), std::istreambuf_iterator<char>()};
        std::printf("%s (%zu bytes)\n", ruta.filename().c_str(), bytes.size());
        std::fflush(stdout);
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size());
    }
    std::printf("%zu inputs replayed\n", entradas.size());
    return 0;
}
