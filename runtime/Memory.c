// memcpy and its kin. Compiled with -ffreestanding and without loop
// distribution: the compiler would otherwise recognise these loops and
// turn each into a call to itself.
#include <stdint.h>

#include "runtime/RuntimeC.h"

// Whole machine words where both sides allow it: a 486 moves a word in
// the time of a byte.
typedef size_t __attribute__((may_alias)) Word;
#define WORD_MASK (sizeof(Word) - 1)

void* RT(memcpy)(void* to, const void* from, size_t size) {
    unsigned char* d = (unsigned char*)to;
    const unsigned char* s = (const unsigned char*)from;
    if ((((uintptr_t)d ^ (uintptr_t)s) & WORD_MASK) == 0) {
        while (size && ((uintptr_t)d & WORD_MASK)) {
            *d++ = *s++;
            --size;
        }
        for (; size >= sizeof(Word); size -= sizeof(Word)) {
            *(Word*)d = *(const Word*)s;
            d += sizeof(Word);
            s += sizeof(Word);
        }
    }
    while (size--)
        *d++ = *s++;
    return to;
}

void* RT(memmove)(void* to, const void* from, size_t size) {
    unsigned char* d = (unsigned char*)to;
    const unsigned char* s = (const unsigned char*)from;
    // Forwards unless the target starts inside the source.
    if ((uintptr_t)d - (uintptr_t)s >= size)
        return RT(memcpy)(to, from, size);
    d += size;
    s += size;
    if ((((uintptr_t)d ^ (uintptr_t)s) & WORD_MASK) == 0) {
        while (size && ((uintptr_t)d & WORD_MASK)) {
            *--d = *--s;
            --size;
        }
        for (; size >= sizeof(Word); size -= sizeof(Word)) {
            d -= sizeof(Word);
            s -= sizeof(Word);
            *(Word*)d = *(const Word*)s;
        }
    }
    while (size--)
        *--d = *--s;
    return to;
}

void* RT(memset)(void* to, int value, size_t size) {
    unsigned char* d = (unsigned char*)to;
    unsigned char byte = (unsigned char)value;
    while (size && ((uintptr_t)d & WORD_MASK)) {
        *d++ = byte;
        --size;
    }
    if (size >= sizeof(Word)) {
        Word word = (Word)-1 / 0xFF * byte; // the byte in every byte of the word
        for (; size >= sizeof(Word); size -= sizeof(Word)) {
            *(Word*)d = word;
            d += sizeof(Word);
        }
    }
    while (size--)
        *d++ = byte;
    return to;
}

int RT(memcmp)(const void* a, const void* b, size_t size) {
    const unsigned char* x = (const unsigned char*)a;
    const unsigned char* y = (const unsigned char*)b;
    for (; size; --size, ++x, ++y) {
        if (*x != *y)
            return *x < *y ? -1 : 1;
    }
    return 0;
}

void* RT(memchr)(const void* p, int c, size_t size) {
    const unsigned char* s = (const unsigned char*)p;
    for (; size; --size, ++s) {
        if (*s == (unsigned char)c)
            return (void*)s;
    }
    return 0;
}
