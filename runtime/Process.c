// The process side of the runtime: the heap, atexit and exit, the global
// constructors and destructors, and what the compiler calls when a pure
// virtual function is called. Each module (program or DLL) links its own
// copy: a DLL's atexit functions run when it detaches.
#include <windows.h>

#include <stdint.h>
#include <stdlib.h>

#include "runtime/Runtime.h"

// The process heap, which every module of the process shares: a block may
// be freed by another module than the one that allocated it.
void* malloc(size_t size) {
    return HeapAlloc(GetProcessHeap(), 0, size ? size : 1);
}

void* calloc(size_t count, size_t size) {
    if (size && count > SIZE_MAX / size)
        return NULL;
    size *= count;
    return HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, size ? size : 1);
}

// msvcrt.dll's: a null block is allocated, a size of 0 frees.
void* realloc(void* block, size_t size) {
    if (!block)
        return malloc(size);
    if (!size) {
        free(block);
        return NULL;
    }
    return HeapReAlloc(GetProcessHeap(), 0, block, size);
}

void free(void* block) {
    if (block)
        HeapFree(GetProcessHeap(), 0, block);
}

typedef void(__cdecl* ExitHandler)(void);

// Waiting for another thread gives the processor to threads of any
// priority: Sleep(0) yields to those of the waiting thread's only.
static void Wait(void) {
    Sleep(1);
}

// The atexit list. Function-local statics register their destructors when
// first used, on whatever thread: a lock (an exchange, which every x86
// has) guards the list.
static ExitHandler* g_handlers;
static size_t g_handlerCount;
static size_t g_handlerCapacity;
static volatile LONG g_handlerLock;

static void LockHandlers(void) {
    while (__atomic_exchange_n(&g_handlerLock, 1, __ATOMIC_ACQUIRE))
        Wait();
}

static void UnlockHandlers(void) {
    __atomic_store_n(&g_handlerLock, 0, __ATOMIC_RELEASE);
}

int __cdecl atexit(ExitHandler handler) {
    int result = 0;
    LockHandlers();
    if (g_handlerCount == g_handlerCapacity) {
        size_t capacity = g_handlerCapacity ? g_handlerCapacity * 2 : 32;
        ExitHandler* grown = (ExitHandler*)realloc(g_handlers, capacity * sizeof *grown);
        if (grown) {
            g_handlers = grown;
            g_handlerCapacity = capacity;
        }
    }
    if (g_handlerCount < g_handlerCapacity)
        g_handlers[g_handlerCount++] = handler;
    else
        result = -1;
    UnlockHandlers();
    return result;
}

void RtRunExitHandlers(void) {
    for (;;) {
        LockHandlers();
        ExitHandler handler = g_handlerCount ? g_handlers[--g_handlerCount] : NULL;
        UnlockHandlers();
        if (!handler)
            break;
        handler();
    }
}

void __cdecl exit(int code) {
    RtRunExitHandlers();
    ExitProcess((UINT)code);
}

void __cdecl _exit(int code) {
    ExitProcess((UINT)code);
}

// msvcrt.dll's exit code for abort; no atexit function runs, the DLLs
// still detach.
void __cdecl abort(void) {
    ExitProcess(3);
}

void __cxa_pure_virtual(void) {
    abort();
}

// Function-local statics that need constructing: gcc's guard is 64 bits,
// its first byte set once the object is constructed (which the compiled
// code tests itself); the second marks a construction under way, for which
// other threads wait. The bytes are exchanged with CMPXCHG, a 486 one.
int __cxa_guard_acquire(volatile unsigned char* guard) {
    for (;;) {
        if (__atomic_load_n(&guard[0], __ATOMIC_ACQUIRE))
            return 0;
        unsigned char idle = 0;
        if (__atomic_compare_exchange_n(&guard[1], &idle, 1, 0, __ATOMIC_ACQUIRE,
                                        __ATOMIC_RELAXED)) {
            if (!__atomic_load_n(&guard[0], __ATOMIC_ACQUIRE))
                return 1;
            // Constructed between the two looks.
            __atomic_store_n(&guard[1], 0, __ATOMIC_RELEASE);
            return 0;
        }
        Wait();
    }
}

void __cxa_guard_release(volatile unsigned char* guard) {
    __atomic_store_n(&guard[0], 1, __ATOMIC_RELEASE);
    __atomic_store_n(&guard[1], 0, __ATOMIC_RELEASE);
}

void __cxa_guard_abort(volatile unsigned char* guard) {
    __atomic_store_n(&guard[1], 0, __ATOMIC_RELEASE);
}

// The linker script's lists: -1, the functions, 0. gcc's constructors
// for mingw targets expect them run from the last to the first (the
// prioritised ones, sorted after the rest, run first), the destructors
// from the first.
typedef void (*ListFunction)(void);
extern ListFunction __CTOR_LIST__[];
extern ListFunction __DTOR_LIST__[];

static void RunDestructorList(void) {
    for (ListFunction* f = __DTOR_LIST__ + 1; *f; ++f)
        (*f)();
}

// gcc calls it first thing in main; the start-up calls it before that.
void __main(void) {
    static int done;
    if (done)
        return;
    done = 1;
    size_t count = 0;
    while (__CTOR_LIST__[count + 1])
        ++count;
    for (size_t i = count; i >= 1; --i)
        __CTOR_LIST__[i]();
    atexit(RunDestructorList);
}

static unsigned char g_leadBytes[256];
static const unsigned char* g_lead;

const unsigned char* RtLeadBytes(void) {
    return g_lead;
}

void RtStartModule(void) {
    CPINFO info;
    if (GetCPInfo(CP_ACP, &info) && info.MaxCharSize > 1) {
        // Ranges of two bytes, first and last, until a range of zeros.
        const BYTE* range = info.LeadByte;
        for (int i = 0; i + 1 < MAX_LEADBYTES && (range[i] || range[i + 1]); i += 2) {
            for (unsigned c = range[i]; c <= range[i + 1]; ++c)
                g_leadBytes[c] = 1;
        }
        g_lead = g_leadBytes;
    }
    __main();
}
