#include <cstdio>

int main(int, char**) {
    std::puts("norvale");
    return 0;
}
