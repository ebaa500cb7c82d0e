/* What any program does before its first step: start, read the program and the tape, count their lines. */
#include <stdio.h>

int main(int argc, char** argv)
{
    long lines = 0;
    char buffer[1 << 16];
    for (int i = 1; i < argc; ++i) {
        FILE* file = fopen(argv[i], "rb");
        if (!file)
            return 1;
        size_t got;
        while ((got = fread(buffer, 1, sizeof buffer, file)) > 0)
            for (size_t j = 0; j < got; ++j)
                lines += buffer[j] == '\n';
        fclose(file);
    }
    printf("%ld\n", lines);
    return 0;
}
