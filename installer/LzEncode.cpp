/*
 * Packs bytes into the stream LzUnpack reads. Packer walks the input once; at each place Best
 * prices a copy at the last distance and the longest earlier match that MatchFinder finds, against
 * plain literals, with one place of look-ahead. Prices come in 1/16-bit units from the model as it
 * stands. RangeEncoder then codes the chosen packet through the same Model fields, in the same
 * order and with the same updates as the decoder, so both models move in step. The stream holds no
 * length, so the unpacker must be given it.
 */
#include "installer/LzPack.h"
#include "installer/LzModel.h"

#include <math.h>

using namespace lz;

namespace {

// What a bit costs in the current model, in 1/16 bit.
class Prices {
public:
    // Entry i costs the middle probability of the i-th band of 16, (i*16+8)/kProbOne, as -log2
    // times 16, rounded; near one half this is about 16, that is, one bit.
    Prices() {
        for (uint32_t i = 0; i < kEntries; ++i)
            table_[i] = static_cast<uint32_t>(
                lround(-log2((i * 16.0 + 8.0) / static_cast<double>(kProbOne)) * 16.0));
    }
    uint32_t Bit(uint16_t prob, uint32_t bit) const {
        // For a 1 the probability is the complement, kProbOne - prob.
        return table_[(bit ? kProbOne - prob : prob) >> 4];
    }
    // Walks the same nodes as RangeEncoder::Tree but sums prices instead of coding, so the model
    // is left unchanged.
    uint32_t Tree(const uint16_t* probs, int bits, uint32_t value) const {
        uint32_t price = 0, node = 1;
        for (int i = bits - 1; i >= 0; --i) {
            uint32_t bit = (value >> i) & 1;
            price += Bit(probs[node], bit);
            node = (node << 1) | bit;
        }
        return price;
    }
    uint32_t ReverseTree(const uint16_t* probs, int bits, uint32_t value) const {
        uint32_t price = 0, node = 1;
        for (int i = 0; i < bits; ++i) {
            uint32_t bit = (value >> i) & 1;
            price += Bit(probs[node], bit);
            node = (node << 1) | bit;
        }
        return price;
    }

private:
    static constexpr uint32_t kEntries = kProbOne >> 4;
    uint32_t table_[kEntries];
};

class RangeEncoder {
public:
    explicit RangeEncoder(std::vector<uint8_t>& out) : out_(out) {}

    void Bit(uint16_t& prob, uint32_t bit) {
        // Mirrors RangeDecoder::Bit: a 1 raises low_ by `bound`, and prob is updated the same way
        // on both sides.
        uint32_t bound = (range_ >> kProbBits) * prob;
        if (!bit) {
            range_ = bound;
            prob = static_cast<uint16_t>(prob + ((kProbOne - prob) >> kMoveBits));
        } else {
            low_ += bound;
            range_ -= bound;
            prob = static_cast<uint16_t>(prob - (prob >> kMoveBits));
        }
        Normalize();
    }
    void PlainBits(uint32_t value, uint32_t count) {
        // Bits go highest first, each halving the range, as the decoder's PlainBits reads them.
        while (count--) {
            range_ >>= 1;
            if ((value >> count) & 1)
                low_ += range_;
            Normalize();
        }
    }
    void Tree(uint16_t* probs, int bits, uint32_t value) {
        uint32_t node = 1;
        for (int i = bits - 1; i >= 0; --i) {
            uint32_t bit = (value >> i) & 1;
            Bit(probs[node], bit);
            node = (node << 1) | bit;
        }
    }
    void ReverseTree(uint16_t* probs, int bits, uint32_t value) {
        uint32_t node = 1;
        for (int i = 0; i < bits; ++i) {
            uint32_t bit = (value >> i) & 1;
            Bit(probs[node], bit);
            node = (node << 1) | bit;
        }
    }
    // Pushes out the cached byte and the four bytes of low_, so every coded bit reaches out_.
    void Flush() {
        for (int i = 0; i < 5; ++i)
            ShiftLow();
    }

private:
    void Normalize() {
        // Each round moves one byte out through ShiftLow until the range is back at or above
        // kTopValue.
        while (range_ < kTopValue) {
            range_ <<= 8;
            ShiftLow();
        }
    }
    // Bytes go out once no carry can reach them: a run of FF bytes waits
    // in cacheSize_ until the next byte shows whether it overflows.
    void ShiftLow() {
        // A byte may leave once a carry has arrived in bit 32 of low_, or once the top byte is
        // below FF and so can take none. For example, cache_ 12 with two waiting FF bytes and a
        // carry goes out as 13 00 00.
        if (static_cast<uint32_t>(low_) < 0xFF000000u || (low_ >> 32) != 0) {
            uint8_t carry = static_cast<uint8_t>(low_ >> 32);
            uint8_t byte = cache_;
            do {
                out_.push_back(static_cast<uint8_t>(byte + carry));
                byte = 0xFF;
            } while (--cacheSize_ != 0);
            cache_ = static_cast<uint8_t>(low_ >> 24);
        }
        ++cacheSize_;
        // Bits 0 to 23 move up a byte; the carry and the byte just cached or counted leave low_.
        low_ = (low_ & 0x00FFFFFFu) << 8;
    }

    std::vector<uint8_t>& out_;
    uint64_t low_ = 0;
    uint32_t range_ = 0xFFFFFFFFu;
    // With cache_ 0 and one byte counted, the first byte written is this 0, the leading byte
    // LzUnpack checks.
    uint8_t cache_ = 0;
    uint64_t cacheSize_ = 1;
};

// Takes the distance less one. Past the small slots, the slot is twice the top bit's place plus
// the bit below it: 12, binary 1100, has top 3 and next bit 1, giving slot 7.
uint32_t SlotOf(uint32_t distance) { // less one
    if (distance < kFirstTreeSlot)
        return distance;
    uint32_t top = 31;
    while (!(distance >> top))
        --top;
    return 2 * top + ((distance >> (top - 1)) & 1);
}

// Earlier places where the next three bytes occurred, nearest first.
class MatchFinder {
public:
    // head_ holds, for each hash, the last place inserted with it, and previous_ links each place
    // to the one before with the same hash; -1 ends a chain.
    MatchFinder(const uint8_t* data, size_t size)
        : data_(data), size_(size), hashBits_(HashBits(size)), head_(size_t{1} << hashBits_, -1),
          previous_(size, -1) {}

    // The longest match at `pos` among the places before it (the nearest
    // of equal ones), at most `limit` long; 0 when there is none of 3.
    uint32_t Longest(size_t pos, uint32_t limit, uint32_t& distance) {
        // Insert runs before any early return, so every place up to pos joins the chains in order,
        // including the places a copy skipped.
        Insert(pos);
        uint32_t best = 0;
        if (pos + 3 > size_ || limit < 3)
            return 0;
        int chain = kChain;
        // Chains run nearest first and hash collisions share them, so each candidate's bytes are
        // compared; at most kChain candidates are tried.
        for (int64_t at = previous_[pos]; at >= 0 && chain-- > 0; at = previous_[at]) {
            const uint8_t* a = data_ + at;
            const uint8_t* b = data_ + pos;
            // A candidate that differs at index best cannot beat best, so it is passed over
            // without a full compare.
            if (a[best] != b[best])
                continue;
            uint32_t length = 0;
            // `limit` is at most what is left after pos, because Packer passes it through Limit,
            // so neither pointer reads past the input.
            while (length < limit && a[length] == b[length])
                ++length;
            // Only a longer candidate replaces best, so among equal lengths the nearest one stays.
            if (length > best) {
                best = length;
                distance = static_cast<uint32_t>(pos - at);
                if (length == limit)
                    break;
            }
        }
        return best >= 3 ? best : 0;
    }

private:
    static constexpr int kChain = 1024;

    // A table about as large as the input, up to 2^17 entries: small
    // inputs need not pay for a large one.
    static uint32_t HashBits(size_t size) {
        // A 1000-byte input gets 10 bits (1024 entries); empty or tiny inputs get 8.
        uint32_t bits = 8;
        while (bits < 17 && (size_t{1} << bits) < size)
            ++bits;
        return bits;
    }

    // Every place up to `pos` in its chain; previous_[pos] then starts the
    // chain of the bytes at pos.
    void Insert(size_t pos) {
        // The last two places are never inserted, because they have no three bytes to hash.
        for (; inserted_ <= pos && inserted_ + 3 <= size_; ++inserted_) {
            const uint8_t* p = data_ + inserted_;
            // The three bytes are multiplied by a constant, and their top hashBits_ bits index
            // head_.
            uint32_t h = ((p[0] | p[1] << 8 | p[2] << 16) * 2654435761u) >> (32 - hashBits_);
            previous_[inserted_] = head_[h];
            head_[h] = static_cast<int64_t>(inserted_);
        }
    }

    const uint8_t* data_;
    size_t size_;
    uint32_t hashBits_;
    std::vector<int64_t> head_;
    std::vector<int64_t> previous_;
    size_t inserted_ = 0;
};

// One way to go on from a position: a literal (length 0), a rep or a match.
struct Choice {
    uint32_t length = 0;
    uint32_t distance = 0; // 0: the last distance
    int64_t saving = 0;    // the literals' price over this one's
};

class Packer {
public:
    Packer(const uint8_t* data, size_t size, std::vector<uint8_t>& out)
        : data_(data), size_(size), rc_(out), finder_(data, size) {
        ResetModel(model_);
    }

    void Run() {
        size_t pos = 0;
        while (pos < size_) {
            Choice now = Best(pos);
            if (now.length && pos + 1 < size_) {
                // One step ahead: a literal first may open a better copy.
                Choice next = Best(pos + 1);
                // 16 is one bit in Prices' units: the literal goes first only when the next place
                // saves more than a bit beyond this one.
                if (next.saving > now.saving + 16)
                    now = Choice();
            }
            if (!now.length) {
                // Where no copy pays, a single byte at the last distance may still cost less than
                // the literal.
                if (ShortRepPays(pos))
                    Rep(pos, 1);
                else
                    Literal(pos);
                ++pos;
            } else if (!now.distance) {
                Rep(pos, now.length);
                pos += now.length;
            } else {
                Match(pos, now.length, now.distance);
                pos += now.length;
            }
        }
        // Without the flush, the last bits coded would stay in the encoder.
        rc_.Flush();
    }

private:
    uint32_t PosState(size_t pos) const { return static_cast<uint32_t>(pos) & (kPosStates - 1); }
    uint16_t* LiteralTree(size_t pos) {
        uint32_t previous = pos ? data_[pos - 1] : 0;
        return model_.literal[previous >> (8 - kLiteralContextBits)];
    }

    // The bytes at `pos` and one distance back agree for this many.
    uint32_t Common(size_t pos, size_t distance, uint32_t limit) const {
        // Distance 0 means no match yet, and a distance beyond pos would reach before the data.
        // Overlap is allowed: at distance 1 each byte is compared with the one before, so a run of
        // one byte counts in full.
        if (distance == 0 || distance > pos)
            return 0;
        uint32_t length = 0;
        while (length < limit && data_[pos + length] == data_[pos + length - distance])
            ++length;
        return length;
    }

    uint32_t Limit(size_t pos, uint32_t max) const {
        size_t left = size_ - pos;
        return left < max ? static_cast<uint32_t>(left) : max;
    }

    // --- prices, in the model as it stands
    uint32_t LiteralPrice(size_t pos) {
        return prices_.Bit(model_.isMatch[state_][PosState(pos)], 0) +
               prices_.Tree(LiteralTree(pos), 8, data_[pos]);
    }
    uint32_t LengthPrice(const LengthModel& m, uint32_t symbol, uint32_t posState) const {
        if (symbol < kLowLengths)
            return prices_.Bit(m.choice, 0) + prices_.Tree(m.low[posState], 3, symbol);
        symbol -= kLowLengths;
        uint32_t price = prices_.Bit(m.choice, 1);
        if (symbol < kMidLengths)
            return price + prices_.Bit(m.choice2, 0) + prices_.Tree(m.mid[posState], 3, symbol);
        return price + prices_.Bit(m.choice2, 1) + prices_.Tree(m.high, 8, symbol - kMidLengths);
    }
    uint32_t RepPrice(size_t pos, uint32_t length) const {
        uint32_t ps = PosState(pos);
        return prices_.Bit(model_.isMatch[state_][ps], 1) + prices_.Bit(model_.isRep[state_], 1) +
               LengthPrice(model_.repLength, length - kMinRep, ps);
    }
    uint32_t MatchPrice(size_t pos, uint32_t length, uint32_t distance) const {
        uint32_t ps = PosState(pos);
        uint32_t d = distance - 1;
        uint32_t slot = SlotOf(d);
        uint32_t price = prices_.Bit(model_.isMatch[state_][ps], 1) +
                         prices_.Bit(model_.isRep[state_], 0) +
                         LengthPrice(model_.matchLength, length - kMinMatch, ps) +
                         prices_.Tree(model_.slot[SlotContext(length)], kSlotBits, slot);
        if (slot < kFirstTreeSlot)
            return price;
        uint32_t bits = SlotExtraBits(slot);
        uint32_t extra = d - SlotBase(slot);
        if (slot < kFirstAlignSlot)
            return price +
                   prices_.ReverseTree(model_.slotTree[slot], static_cast<int>(bits), extra);
        // Each plain bit of a high slot costs one bit, 16.
        return price + (bits - kAlignBits) * 16 +
               prices_.ReverseTree(model_.align, kAlignBits, extra & ((1u << kAlignBits) - 1));
    }

    // What the bytes from `pos` cost as literals, one after another.
    int64_t LiteralsPrice(size_t pos, uint32_t length) {
        // Every literal is priced under the current state and model, as if coding the first left
        // them unchanged, so the sum is an estimate.
        int64_t price = 0;
        for (uint32_t i = 0; i < length; ++i)
            price += LiteralPrice(pos + i);
        return price;
    }

    Choice Best(size_t pos) {
        // best starts at saving 0, so a copy is chosen only when it costs less than its literals.
        Choice best;
        // A rep needs at least 2 agreeing bytes here; a rep of one byte is weighed by ShortRepPays
        // instead.
        uint32_t repLength = Common(pos, rep_, Limit(pos, kMaxRep));
        if (repLength >= 2) {
            int64_t saving = LiteralsPrice(pos, repLength) - RepPrice(pos, repLength);
            if (saving > best.saving)
                best = Choice{repLength, 0, saving};
        }
        uint32_t distance = 0;
        // A match is weighed only when it is longer than the rep and at another distance; at
        // rep_'s own distance the rep gives the same bytes more cheaply.
        uint32_t length = finder_.Longest(pos, Limit(pos, kMaxMatch), distance);
        // A far match of a few bytes may cost more than literals; a shorter
        // one nearer might not, but the finder gives the longest only.
        if (length > repLength && distance != rep_) {
            int64_t saving = LiteralsPrice(pos, length) - MatchPrice(pos, length, distance);
            if (saving > best.saving)
                best = Choice{length, distance, saving};
        }
        return best;
    }

    bool ShortRepPays(size_t pos) {
        return Common(pos, rep_, 1) == 1 && RepPrice(pos, 1) < LiteralPrice(pos);
    }

    // --- packets
    void Literal(size_t pos) {
        rc_.Bit(model_.isMatch[state_][PosState(pos)], 0);
        rc_.Tree(LiteralTree(pos), 8, data_[pos]);
        state_ = StateAfterLiteral(state_);
    }
    void EncodeLength(LengthModel& m, uint32_t symbol, uint32_t posState) {
        if (symbol < kLowLengths) {
            rc_.Bit(m.choice, 0);
            rc_.Tree(m.low[posState], 3, symbol);
            return;
        }
        rc_.Bit(m.choice, 1);
        symbol -= kLowLengths;
        if (symbol < kMidLengths) {
            rc_.Bit(m.choice2, 0);
            rc_.Tree(m.mid[posState], 3, symbol);
            return;
        }
        rc_.Bit(m.choice2, 1);
        rc_.Tree(m.high, 8, symbol - kMidLengths);
    }
    void Rep(size_t pos, uint32_t length) {
        uint32_t ps = PosState(pos);
        rc_.Bit(model_.isMatch[state_][ps], 1);
        rc_.Bit(model_.isRep[state_], 1);
        EncodeLength(model_.repLength, length - kMinRep, ps);
        // rep_ stays as it is, since a rep copies again from the last distance, as the unpacker's
        // rep does.
        state_ = kAfterRep;
    }
    void Match(size_t pos, uint32_t length, uint32_t distance) {
        uint32_t ps = PosState(pos);
        rc_.Bit(model_.isMatch[state_][ps], 1);
        rc_.Bit(model_.isRep[state_], 0);
        EncodeLength(model_.matchLength, length - kMinMatch, ps);
        uint32_t d = distance - 1;
        uint32_t slot = SlotOf(d);
        rc_.Tree(model_.slot[SlotContext(length)], kSlotBits, slot);
        if (slot >= kFirstTreeSlot) {
            uint32_t bits = SlotExtraBits(slot);
            uint32_t extra = d - SlotBase(slot);
            if (slot < kFirstAlignSlot) {
                rc_.ReverseTree(model_.slotTree[slot], static_cast<int>(bits), extra);
            } else {
                rc_.PlainBits(extra >> kAlignBits, bits - kAlignBits);
                rc_.ReverseTree(model_.align, kAlignBits, extra & ((1u << kAlignBits) - 1));
            }
        }
        // Kept as the distance itself, while the unpacker keeps it less one.
        rep_ = distance;
        state_ = kAfterMatch;
    }

    const uint8_t* data_;
    size_t size_;
    RangeEncoder rc_;
    MatchFinder finder_;
    Prices prices_;
    Model model_;
    int state_ = kAfterLiterals;
    size_t rep_ = 0; // the last distance; 0 before the first match
};

} // namespace

// Empty input gives only the flush, five 0 bytes, which LzUnpack accepts for a size of 0.
std::vector<uint8_t> LzPack(const uint8_t* data, size_t size) {
    std::vector<uint8_t> out;
    Packer packer(data, size, out);
    packer.Run();
    return out;
}
