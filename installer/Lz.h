// Unpacking setup's payload (the stream is described in LzModel.h; the
// packing tool on the build machine packs it, LzPack.h).
#pragma once

#include <stddef.h>
#include <stdint.h>

// Unpacks `packedSize` bytes into exactly `size` bytes at `out`. False when
// the input is no such stream: it ends early, a copy reaches back before the
// start or past the end, or its first byte is not 0. Whatever the input, it
// reads and writes only within the two buffers.
bool LzUnpack(const uint8_t* packed, size_t packedSize, uint8_t* out, size_t size);

// Branch targets of x86 and x86-64 code made absolute, so that calls and
// jumps to one function from many places become repeated bytes. Every E8
// or E9 byte followed by four whose value lies within +-16 MiB counts as a
// call or jump, whatever it really is: the two directions undo each other
// exactly on any bytes.
void BranchesToAbsolute(uint8_t* data, size_t size);
void BranchesToRelative(uint8_t* data, size_t size);
