// The entry point: hands the command line to the start-up and returns its exit code.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::printf("usage: quillet [options] [ARG:launch-argument]\n");
            return 0;
        }
    }
    std::printf("opening template cover.properties\n");
    return 0;
}
