// The packed stream that carries setup's files: LZ77 (copies of earlier
// bytes at any distance back, the whole output being the window) whose
// every decision and number is coded bit by bit with an adaptive binary
// range coder. The probabilities below are the model the packer
// (LzEncode.cpp, on the build machine) and setup (LzDecode.cpp) keep alike.
//
// Stream: the range coder's bytes, the first of them always 0; the number
// of bytes it unpacks to is stored beside it (Payload.h), so it has no end
// mark. Each packet is one of
//   literal  isMatch 0, then the byte, a tree of 8 bits in the context of
//            the previous byte's top bits
//   match    isMatch 1, isRep 0, length (2..273), then the distance
//            (1..2^32-1): a slot (6-bit tree in the context of the length),
//            then its low bits
//   rep      isMatch 1, isRep 1, length (1..272) at the last distance used
#pragma once

#include <stdint.h>

namespace lz {

// Probabilities of a 0 bit, in 1/2048.
constexpr int kProbBits = 11;
constexpr uint32_t kProbOne = 1u << kProbBits;
constexpr uint16_t kProbHalf = kProbOne / 2;
// How fast a probability follows the bits: 1/32 of the way each time.
constexpr int kMoveBits = 5;
// The coder keeps its range above this, taking in a byte whenever it falls under.
constexpr uint32_t kTopValue = 1u << 24;

// What came last, for the contexts of what comes next.
enum State { kAfterLiterals, kLiteralAfterCopy, kAfterMatch, kAfterRep, kStates };
inline int StateAfterLiteral(int state) {
    return state <= kLiteralAfterCopy ? kAfterLiterals : kLiteralAfterCopy;
}

// The output position's low bits: code in the programs packed has
// alignment that shows in them.
constexpr int kPosStates = 4;
// The previous byte's top three bits choose the literal tree.
constexpr int kLiteralContextBits = 3;

constexpr uint32_t kMinMatch = 2;
constexpr uint32_t kMinRep = 1;
// Lengths above the minimum: 8 low, 8 middle, then 256 high symbols.
constexpr uint32_t kLowLengths = 8;
constexpr uint32_t kMidLengths = 8;
constexpr uint32_t kHighLengths = 256;
constexpr uint32_t kLengthSymbols = kLowLengths + kMidLengths + kHighLengths;
constexpr uint32_t kMaxMatch = kMinMatch + kLengthSymbols - 1;
constexpr uint32_t kMaxRep = kMinRep + kLengthSymbols - 1;

// Distances (less one) by slot: slots 0..3 are the distance itself; slot s
// from 4 on holds (2 + (s & 1)) << n, n = s / 2 - 1, plus n more bits. Up
// to slot 13 those bits have a tree of their own per slot; above, all but
// the low four go plain (half and half) and the low four share one tree.
constexpr int kSlotBits = 6;
constexpr int kSlots = 1 << kSlotBits;
constexpr int kSlotContexts = 4; // lengths 2, 3, 4, and 5 or more
constexpr uint32_t kFirstTreeSlot = 4;
constexpr uint32_t kFirstAlignSlot = 14;
constexpr int kAlignBits = 4;

inline uint32_t SlotContext(uint32_t length) {
    return length - kMinMatch < kSlotContexts - 1 ? length - kMinMatch : kSlotContexts - 1;
}
inline uint32_t SlotExtraBits(uint32_t slot) {
    return (slot >> 1) - 1;
}
inline uint32_t SlotBase(uint32_t slot) {
    return (2 | (slot & 1)) << SlotExtraBits(slot);
}

struct LengthModel {
    uint16_t choice;  // 0: low
    uint16_t choice2; // 0: middle, 1: high
    uint16_t low[kPosStates][kLowLengths];
    uint16_t mid[kPosStates][kMidLengths];
    uint16_t high[kHighLengths];
};

struct Model {
    uint16_t isMatch[kStates][kPosStates];
    uint16_t isRep[kStates];
    uint16_t literal[1 << kLiteralContextBits][256];
    LengthModel matchLength;
    LengthModel repLength;
    uint16_t slot[kSlotContexts][kSlots];
    uint16_t slotTree[kFirstAlignSlot][32];
    uint16_t align[1 << kAlignBits];
};

// Every probability at one half: where packer and unpacker both start.
inline void ResetModel(Model& model) {
    uint16_t* p = reinterpret_cast<uint16_t*>(&model);
    for (unsigned i = 0; i < sizeof model / sizeof *p; ++i)
        p[i] = kProbHalf;
}

} // namespace lz
