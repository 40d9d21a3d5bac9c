/*
 * Decodes the packed stream with a range coder whose adaptive probabilities sit in a Model laid
 * out as the packer's. RangeDecoder checks a leading 0 byte, fills its code from the next four,
 * then yields bits that each update the probability that coded them. LzUnpack chooses at each
 * step, through isMatch and isRep under the current state, between a literal, a copy at the last
 * distance and a copy at a new one.
 */
#include "installer/Lz.h"
#include "installer/LzModel.h"

using namespace lz;

namespace {

class RangeDecoder {
public:
    RangeDecoder(const uint8_t* in, size_t size) : in_(in), size_(size) {
        if (Next() != 0)
            failed_ = true;
        for (int i = 0; i < 4; ++i)
            code_ = (code_ << 8) | Next();
    }

    bool Failed() const { return failed_; }

    uint32_t Bit(uint16_t& prob) {
        // The probability of a 0 cuts the range at `bound`; whichever bit comes, prob moves toward
        // it by 1/2^kMoveBits of the gap, exactly as the encoder's Bit does, so both models stay
        // equal.
        uint32_t bound = (range_ >> kProbBits) * prob;
        uint32_t bit;
        if (code_ < bound) {
            range_ = bound;
            prob = static_cast<uint16_t>(prob + ((kProbOne - prob) >> kMoveBits));
            bit = 0;
        } else {
            code_ -= bound;
            range_ -= bound;
            prob = static_cast<uint16_t>(prob - (prob >> kMoveBits));
            bit = 1;
        }
        Normalize();
        return bit;
    }

    // `count` bits, each one half, highest first.
    uint32_t PlainBits(uint32_t count) {
        uint32_t value = 0;
        while (count--) {
            range_ >>= 1;
            uint32_t bit = code_ >= range_ ? 1 : 0;
            if (bit)
                code_ -= range_;
            value = (value << 1) | bit;
            Normalize();
        }
        return value;
    }

    // A tree of `bits` bits, highest first; `probs` has 1 << bits entries.
    uint32_t Tree(uint16_t* probs, int bits) {
        uint32_t node = 1;
        for (int i = 0; i < bits; ++i)
            node = (node << 1) | Bit(probs[node]);
        // `node` starts at 1 and gains a bit per step, so it ends with a leading 1 above the
        // value: for 3 bits decoding 1, 0, 1, it goes 1, 3, 6, 13, and 13 - 8 = 5.
        return node - (1u << bits);
    }

    // The same, lowest bit first.
    uint32_t ReverseTree(uint16_t* probs, int bits) {
        uint32_t node = 1, value = 0;
        for (int i = 0; i < bits; ++i) {
            uint32_t bit = Bit(probs[node]);
            node = (node << 1) | bit;
            value |= bit << i;
        }
        return value;
    }

private:
    uint8_t Next() {
        if (pos_ < size_)
            return in_[pos_++];
        // Past the end, zeros are fed in and the failure is kept, so reads stay inside `in` and
        // LzUnpack stops at its next check.
        failed_ = true;
        return 0;
    }
    void Normalize() {
        if (range_ < kTopValue) {
            range_ <<= 8;
            code_ = (code_ << 8) | Next();
        }
    }

    const uint8_t* in_;
    size_t size_;
    size_t pos_ = 0;
    uint32_t range_ = 0xFFFFFFFFu;
    uint32_t code_ = 0;
    bool failed_ = false;
};

uint32_t Length(RangeDecoder& rc, LengthModel& m, uint32_t posState) {
    if (!rc.Bit(m.choice))
        return rc.Tree(m.low[posState], 3);
    if (!rc.Bit(m.choice2))
        return kLowLengths + rc.Tree(m.mid[posState], 3);
    return kLowLengths + kMidLengths + rc.Tree(m.high, 8);
}

// The distance less one.
uint32_t Distance(RangeDecoder& rc, Model& m, uint32_t length) {
    uint32_t slot = rc.Tree(m.slot[SlotContext(length)], kSlotBits);
    // Slots below kFirstTreeSlot are the distance itself; middle slots add reverse-tree bits to
    // SlotBase; the highest send their upper bits at even odds and only the low kAlignBits through
    // the align tree.
    if (slot < kFirstTreeSlot)
        return slot;
    uint32_t bits = SlotExtraBits(slot);
    uint32_t base = SlotBase(slot);
    if (slot < kFirstAlignSlot)
        return base + rc.ReverseTree(m.slotTree[slot], static_cast<int>(bits));
    uint32_t high = rc.PlainBits(bits - kAlignBits);
    return base + (high << kAlignBits) + rc.ReverseTree(m.align, kAlignBits);
}

} // namespace

bool LzUnpack(const uint8_t* packed, size_t packedSize, uint8_t* out, size_t size) {
    Model model;
    ResetModel(model);
    RangeDecoder rc(packed, packedSize);
    int state = kAfterLiterals;
    size_t rep = 0; // the last distance, less one
    size_t pos = 0;
    while (pos < size && !rc.Failed()) {
        uint32_t posState = pos & (kPosStates - 1);
        if (!rc.Bit(model.isMatch[state][posState])) {
            // The literal tree is picked by the top kLiteralContextBits of the previous byte, with
            // 0 at the start, as the packer's LiteralTree picks it.
            uint32_t previous = pos ? out[pos - 1] : 0;
            uint16_t* tree = model.literal[previous >> (8 - kLiteralContextBits)];
            out[pos++] = static_cast<uint8_t>(rc.Tree(tree, 8));
            state = StateAfterLiteral(state);
            continue;
        }
        size_t length;
        if (rc.Bit(model.isRep[state])) {
            length = kMinRep + Length(rc, model.repLength, posState);
            state = kAfterRep;
        } else {
            length = kMinMatch + Length(rc, model.matchLength, posState);
            rep = Distance(rc, model, static_cast<uint32_t>(length));
            state = kAfterMatch;
        }
        // rep is the distance less one, so pos 10 with rep 3 copies from out + 6. A copy reaching
        // before out (any at pos 0) or past `size` ends the unpacking.
        if (rep >= pos || length > size - pos)
            return false;
        const uint8_t* from = out + pos - rep - 1;
        // Byte by byte: a copy may overlap what it writes.
        for (size_t i = 0; i < length; ++i)
            out[pos + i] = from[i];
        pos += length;
    }
    // A stream that ran short fails even when the zeros fed in filled the output.
    return pos == size && !rc.Failed();
}
