/* Built for the Pentium Pro, as Debian's mingw-w64 builds by default: the
   processor check must refuse it and name each function with an
   instruction a 486 lacks. The compiler's own choices (CMOV, FCOMI) come
   first; the rest are written out, one per processor, as prebuilt code
   may bring them. */
#include <stdint.h>

/* Kept whole and apart, so that each is found under its own name. */
#define PROBE __attribute__((noinline, used))

PROBE int ProbeLarger(int a, int b) {
    return a > b ? a : b;
}

PROBE int ProbeBelow(double a, double b) {
    return a < b;
}

PROBE uint32_t ProbeTimeStamp(void) {
    uint32_t low, high;
    __asm__ volatile("rdtsc" : "=a"(low), "=d"(high));
    return low ^ high;
}

PROBE void ProbeMmx(void) {
    __asm__ volatile("pxor %%mm0, %%mm0\n\temms" ::: "memory");
}

PROBE void ProbeSse(void) {
    __asm__ volatile("xorps %%xmm0, %%xmm0" ::: "memory");
}

PROBE void ProbeLongNop(void) {
    __asm__ volatile("nopl 0x0(%%eax,%%eax,1)" ::: "memory");
}

int main(int argc, char** argv) {
    (void)argv;
    ProbeMmx();
    ProbeSse();
    ProbeLongNop();
    return ProbeLarger(argc, 2) + ProbeBelow(argc, 2.5) + (int)ProbeTimeStamp();
}
