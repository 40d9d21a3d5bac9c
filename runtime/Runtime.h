// The runtime's own entry points into its process glue (runtime/Process.c).
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// First thing of every entry point: the code page's lead bytes read, then
// the module's global constructors run (__main).
void RtStartModule(void);

// The lead bytes of the ANSI code page (256 flags), or null for a
// single-byte code page; read by RtStartModule.
const unsigned char* RtLeadBytes(void);

// Runs and forgets the module's atexit functions, the last registered
// first (the global destructors among them); those they register run too.
void RtRunExitHandlers(void);

#ifdef __cplusplus
}
#endif
